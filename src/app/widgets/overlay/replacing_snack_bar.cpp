/*
 * Takes down the snack bar on screen, then hands the host a new one, with the failure background
 * when asked; once the host is gone it does nothing.
 */
#include "widgets/overlay/replacing_snack_bar.h"

#include "constants/palette.h"
#include "widgets/overlay/overlay_host.h"

void showReplacingSnackBar(const QPointer<OverlayHost>& messenger, const QString& message, const QString& key,
                           qint64 durationMs, bool failure)
{
    if (!messenger)
        return;
    messenger->removeCurrentSnackBar();
    SnackBar snackBar{.message = message, .key = key, .durationMs = durationMs, .action = std::nullopt};
    if (failure)
        snackBar.background = Palette::kFailureSnackBar;
    messenger->showSnackBar(std::move(snackBar));
}
