/*
 * Builds the overlay dialog for a failure, its sentence above the expanded details, then hands it
 * to the host and returns the same pointer so that the caller can connect to it.
 */
#include "widgets/failure/failure_details_dialog.h"

#include "constants/palette.h"
#include "widgets/failure/failure_details.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/overlay/overlay_text.h"
#include "widgets/theme/theme_colors.h"

#include <QLabel>
#include <QVBoxLayout>

OverlayDialog* showFailureDetailsDialog(OverlayHost& context, const QString& details, const QString& message,
                                        Clipboard& clipboard)
{
    auto* dialog = new OverlayDialog(QStringLiteral("failure_details_dialog"));
    dialog->setBackground(Palette::kSurface);
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    QLabel* sentence = OverlayText::plainLabel(message, ThemeColors::kPrimaryText, content);
    sentence->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(sentence);
    // `true` opens the details unfolded; FailureNotice passes false here for its folded ones.
    column->addWidget(new FailureDetails(details, true, clipboard, content));
    // The stretch takes up spare height, so the sentence and the details stay together at the top.
    column->addStretch(1);
    dialog->setContent(content);
    dialog->addCloseAction(QStringLiteral("Close"), QStringLiteral("failure_details_dialog_close"));
    context.showDialog(dialog);
    return dialog;
}
