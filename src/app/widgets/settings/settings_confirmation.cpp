/*
 * Builds a two-button dialog, shows it on the host and suspends until one shared answer is
 * settled. The buttons, the dialog's closed signal and its destruction all feed that answer, so
 * the caller resumes however the dialog ends.
 */
#include "widgets/settings/settings_confirmation.h"

#include "constants/palette.h"
#include "utils/settle_once.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/settings/settings_text.h"
#include "widgets/theme/theme_roles.h"

#include <QCoroTask>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

QCoro::Task<bool> askSettingsConfirmation(QPointer<OverlayHost> host, SettingsConfirmation question)
{
    if (!host)
        co_return false;
    // Shared by the handlers and the waiting coroutine, since either side may outlive the other.
    const auto answer = std::make_shared<SettleOnce<bool>>();
    auto* dialog = new OverlayDialog(question.dialogKey);
    dialog->setTitle(question.title);
    auto* content = new QWidget(dialog);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(SettingsText::body(question.text, content));
    if (!question.note.isEmpty())
        column->addWidget(SettingsText::caption(question.note, content));
    dialog->setContent(content);
    QPointer<OverlayDialog> open(dialog);
    QPushButton* cancel = dialog->addAction(question.cancelLabel, question.cancelKey, [answer, open] {
        answer->settle(false);
        if (open)
            open->close();
    });
    ThemeRoles::makeTextButton(cancel, Palette::kAccent);
    QPushButton* confirm = dialog->addAction(question.confirmLabel, question.confirmKey, [answer, open] {
        // Has to come before close(): the closed handler settles false, and the first answer must
        // be the one that counts.
        answer->settle(true);
        if (open)
            open->close();
    });
    ThemeRoles::makeFilledButton(confirm);
    // Applied after makeFilledButton, so that a different colour has the last word.
    if (question.confirmColor != Palette::kAccent) {
        QPalette colours = confirm->palette();
        colours.setColor(QPalette::Button, QColor::fromRgba(question.confirmColor));
        confirm->setPalette(colours);
    }
    QObject::connect(dialog, &OverlayDialog::closed, [answer] { answer->settle(false); });
    // Covers a dialog deleted without being closed, which would otherwise leave the caller
    // waiting.
    QObject::connect(dialog, &QObject::destroyed, [answer] { answer->settle(false); });
    host->showDialog(dialog);
    co_return co_await answer->wait();
}
