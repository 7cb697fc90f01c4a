/*
 * Fills a snack bar with a failure's message, colour and duration and passes it to the overlay
 * host. Details that are not blank add an action that opens the details dialog on the same host.
 */
#include "widgets/failure/failure_snack_bar.h"

#include "constants/palette.h"
#include "platform/clipboard.h"
#include "widgets/failure/failure_details_dialog.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/theme/theme_colors.h"

#include <QPointer>

void showFailureSnackBar(OverlayHost& messenger, const QString& details, const QString& message,
                         const FailureSnackBarOptions& options, Clipboard& clipboard)
{
    SnackBar snackBar;
    snackBar.message = message;
    snackBar.key = options.key;
    snackBar.background = Palette::kFailureSnackBar;
    snackBar.durationMs = options.duration.count();
    if (!details.trimmed().isEmpty()) {
        // The action can run after this function has returned, so it copies both strings and
        // watches the host through a QPointer. The clipboard is held by plain pointer and must
        // live as long as the action.
        snackBar.action = OverlayAction{
            QStringLiteral("Details"), QStringLiteral("failure_snackbar_details"), ThemeColors::kPrimaryText,
            [host = QPointer<OverlayHost>(&messenger), details, message, clipboard = &clipboard] {
                if (host)
                    showFailureDetailsDialog(*host, details, message, *clipboard);
            }};
    }
    messenger.showSnackBar(std::move(snackBar));
}

void showFailureSnackBar(OverlayHost& messenger, const QString& details, const QString& message,
                         const FailureSnackBarOptions& options)
{
    showFailureSnackBar(messenger, details, message, options, Clipboard::system());
}
