/*
 * Builds a bottom sheet piece by piece and waits for its end. `make` creates the dialog, body and
 * column, the other helpers add to that column in call order, and `showAndWait` takes the finished
 * dialog last.
 */
#include "widgets/mix_launcher/launch_sheet.h"

#include "utils/signal_once.h"

#include "widgets/overlay/overlay_dialog.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/theme/theme_roles.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace LaunchSheet {

namespace {
constexpr int kFilledPadding = 16;  // room either side of a filled button's text
}  // namespace

Frame make(const QString& key, double maxHeightShare)
{
    Frame frame;
    frame.dialog = new OverlayDialog(key);
    frame.dialog->setBottomSheet(maxHeightShare);
    frame.body = new QWidget(frame.dialog);
    frame.column = new QVBoxLayout(frame.body);
    frame.column->setContentsMargins(0, 0, 0, 0);
    frame.column->setSpacing(12);
    frame.dialog->setContent(frame.body);
    return frame;
}

QLabel* addTitle(const Frame& frame, const QString& text, const QString& key)
{
    auto* title = new QLabel(text, frame.body);
    title->setTextFormat(Qt::PlainText);
    ThemeRoles::makeTitle(title);
    if (!key.isEmpty())
        title->setObjectName(key);
    // The title is also the dialog's accessible name, so with two titles the last one added names
    // the sheet.
    frame.dialog->setAccessibleName(text);
    frame.column->addWidget(title);
    return title;
}

QLabel* addText(const Frame& frame, const QString& text, const QString& key)
{
    auto* label = new QLabel(text, frame.body);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!key.isEmpty())
        label->setObjectName(key);
    frame.column->addWidget(label);
    return label;
}

QPushButton* makeFilled(QPushButton* button)
{
    button->setFlat(false);
    ThemeRoles::makeFilledButton(button);
    // Measured once, after styling: a hint of 80 gives a minimum of 96, and a later text change
    // does not update it.
    button->setMinimumWidth(button->sizeHint().width() + kFilledPadding);
    return button;
}

QCoro::Task<> showAndWait(QPointer<OverlayHost> host, OverlayDialog* dialog)
{
    // Deleting the dialog also emits `destroyed`, which callers can use to free what belongs to
    // the sheet.
    if (!host) {
        delete dialog;
        co_return;
    }
    // Showing may already close or delete the dialog. A `closed` emitted that early would not come
    // again, so both cases are checked before waiting.
    QPointer<OverlayDialog> shown(dialog);
    host->showDialog(dialog);
    // A dialog that goes without closing still reports `closed` from its destructor.
    if (shown && !shown->isClosed()) {
        SignalOnce closed(shown.data(), &OverlayDialog::closed);
        co_await closed;
    }
}

}  // namespace LaunchSheet
