/*
 * Shows the outcome of a setlist export as a bottom sheet: the finished setlist with buttons to
 * copy or save it, or the details of an error. The button handlers hold copies of the text, so the
 * export itself need not outlive showSaved(). A detached coroutine may offer a card, filling a
 * hidden slot once it knows the card was not dismissed. The sheet can close while the file dialog
 * or that coroutine is waiting, so both watch its widgets through a QPointer.
 */
#include "widgets/setlist/setlist_export_sheet.h"

#include "constants/palette.h"
#include "platform/clipboard.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "widgets/failure/failure_details.h"
#include "widgets/failure/failure_snack_bar.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/setlist/setlist_host_your_own.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/library/plain_label.h"

#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>
#include <QCoroTask>

namespace SetlistExportSheet {

namespace {

constexpr double kSheetShare = 0.9;
constexpr qint64 kCopiedMs = 3000;
constexpr int kSubtitleLines = 2;
const QString kSaveFailed = QStringLiteral("Couldn't save the setlist. Try again.");

// An outlined button with its icon and label in the accent colour.
QPushButton* action(ThemeIcon icon, const QString& label, const QString& key, QWidget* parent)
{
    auto* button = new QPushButton(themeIcon(icon, ThemeRoles::accentOnDark()), label, parent);
    button->setObjectName(key);
    ThemeRoles::setTextColor(button, ThemeRoles::accentOnDark().rgba());
    button->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 6px; padding: 6px 12px; }")
                              .arg(QColor::fromRgba(Palette::kOutline).name()));
    return button;
}

// At most two lines, cut with an ellipsis.
QString clampToLines(const QString& text, const QFontMetrics& metrics, int width)
{
    // The text is elided as one line twice as wide, less four average characters, because word
    // wrap leaves part of a line unused. With a width of 400 and characters of 7 px that is 800 -
    // 28 = 772 px.
    return metrics.elidedText(text, Qt::ElideRight, width * kSubtitleLines - metrics.averageCharWidth() * 4);
}

void copy(QWidget* body, const QString& text, Clipboard* clipboard)
{
    if (!clipboard)
        return;
    // A returned value is an error, and it is only logged; the notice below appears after success.
    if (const std::optional<QString> error = clipboard->setText(text)) {
        AppLog::w(QStringLiteral("setlist"), QStringLiteral("copying the setlist failed"), *error);
        return;
    }
    if (OverlayHost* host = OverlayHost::of(body)) {
        SnackBar copied;
        copied.message = QStringLiteral("Copied to the clipboard.");
        copied.key = kCopiedKey;
        copied.durationMs = kCopiedMs;
        host->showSnackBar(std::move(copied));
    }
}

// Writes the Markdown this computer received to a local file the user
// chose; the engine's own path may be on another computer and is not read.
void saveToFile(QWidget* body, const QString& markdown, const Services& services)
{
    // The file dialog runs its own event loop, in which the sheet can close and delete body, so
    // body is used again only after this guard is tested.
    const QPointer<QWidget> guard(body);
    const QString path = services.chooseSaveFile
                             ? services.chooseSaveFile(body->window())
                             : QFileDialog::getSaveFileName(body->window(), QStringLiteral("Save setlist"),
                                                            QStringLiteral("setlist.md"),
                                                            QStringLiteral("Markdown (*.md);;All files (*)"));
    if (path.isEmpty() || !guard)
        return;
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed or
    // short write leaves an existing file as it was. The commit is reached only when the whole
    // text was written.
    QSaveFile file(path);
    const QByteArray bytes = markdown.toUtf8();
    QString error;
    if (!file.open(QIODevice::WriteOnly))
        error = file.errorString();
    else if (file.write(bytes) != bytes.size() || !file.commit())
        error = file.errorString();
    if (error.isEmpty())
        return;
    AppLog::w(QStringLiteral("setlist"), QStringLiteral("saving the setlist failed"), path + QStringLiteral(": ") + error);
    // Without a host or a clipboard the failure stays in the log, since the snack bar needs both.
    if (OverlayHost* host = OverlayHost::of(body); host && services.clipboard) {
        showFailureSnackBar(*host, path + QStringLiteral(": ") + error, kSaveFailed, {.key = kSaveFailedKey},
                            *services.clipboard);
    }
}

// The slot and key are taken by value because the coroutine can outlive the call that starts it.
// The slot is guarded, but cta is a plain pointer and must outlive this task and the card's
// callbacks.
QCoro::Task<> offerHostYourOwn(QPointer<QWidget> slot, SetlistHostYourOwn* cta, QString key)
{
    QCoro::Task<bool> asking = cta->isDismissed(key);
    const bool dismissed = co_await std::move(asking);
    // The sheet may have closed during the wait, and a dismissed key leaves the slot hidden.
    if (!slot || dismissed)
        co_return;
    std::function<void()> onTellMeMore = [cta, slot] {
        if (slot)
            cta->showTellMeMore(slot);
    };
    std::function<void()> onDismiss = [cta, slot, key] {
        // The card disappears at once, while the dismissal is stored by a separate task that
        // starts even when the slot is gone.
        if (slot)
            slot->hide();
        startDetached(cta->markDismissed(key), QStringLiteral("setlist"), QStringLiteral("dismissing Host your own"));
    };
    QWidget* made = cta->makeCard(slot, std::move(onTellMeMore), std::move(onDismiss));
    // Relies on the layout that showSaved() gives the slot before starting this coroutine.
    slot->layout()->addWidget(made);
    slot->show();
}

}  // namespace

OverlayDialog* showSaved(OverlayHost& host, const SetlistExport& setlist, const Services& services)
{
    auto* dialog = new OverlayDialog(kSavedKey);
    dialog->setTitle(QStringLiteral("Setlist saved"));
    dialog->setBottomSheet(kSheetShare);
    auto* body = new QWidget(dialog);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    const QString subtitle = setlist.subtitle();
    QLabel* line = plainLabel(clampToLines(subtitle, body->fontMetrics(), OverlayHost::kSheetMaxWidth - 80), QString(), body);
    line->setObjectName(kSubtitleKey);
    // The label may show a shortened text, so the tooltip and the accessible name carry the full
    // one.
    line->setToolTip(subtitle);
    line->setAccessibleName(subtitle);
    ThemeRoles::makeCaption(line);
    column->addWidget(line);

    QPushButton* copyMarkdown = action(ThemeIcon::copy, QStringLiteral("Copy as Markdown"), kCopyMarkdownKey, body);
    QPushButton* copyText = action(ThemeIcon::musicQueue, QStringLiteral("Copy plain text"), kCopyTextKey, body);
    QPushButton* save = action(ThemeIcon::cloudUpload, QStringLiteral("Save to file…"), kSaveKey, body);
    for (QPushButton* button : {copyMarkdown, copyText, save})
        column->addWidget(button, 0, Qt::AlignLeft);
    // With body as the context, the connections end when it is deleted, so the handlers are not
    // called with a dangling body.
    QObject::connect(copyMarkdown, &QPushButton::clicked, body,
                     [body, text = setlist.markdown, clipboard = services.clipboard] { copy(body, text, clipboard); });
    QObject::connect(copyText, &QPushButton::clicked, body,
                     [body, text = setlist.plaintext, clipboard = services.clipboard] { copy(body, text, clipboard); });
    QObject::connect(save, &QPushButton::clicked, body,
                     [body, markdown = setlist.markdown, services] { saveToFile(body, markdown, services); });

    auto* cardSlot = new QWidget(body);
    cardSlot->setObjectName(kCardSlotKey);
    auto* cardColumn = new QVBoxLayout(cardSlot);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    // A hidden widget takes no room in the layout, so there is no gap unless a card is added.
    cardSlot->hide();
    column->addWidget(cardSlot);
    // The Markdown path is the key under which a dismissal is looked up and stored. An export
    // without that path, or services without hostYourOwn, gets no offer.
    const QString archiveKey = setlist.markdownPath.value_or(QString());
    if (!archiveKey.isEmpty() && services.hostYourOwn) {
        startDetached(offerHostYourOwn(QPointer<QWidget>(cardSlot), services.hostYourOwn, archiveKey),
                      QStringLiteral("setlist"), QStringLiteral("offering Host your own"));
    }

    dialog->setContent(body);
    dialog->addCloseAction(QStringLiteral("Done"), kDoneKey);
    host.showDialog(dialog);
    return dialog;
}

// A clipboard is required here, while showSaved() accepts none and its copy buttons then do
// nothing.
OverlayDialog* showError(OverlayHost& host, const QString& details, Clipboard& clipboard)
{
    auto* dialog = new OverlayDialog(kErrorKey);
    dialog->setTitle(QStringLiteral("Couldn't export the setlist"));
    dialog->setBottomSheet(kSheetShare);
    auto* body = new QWidget(dialog);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(plainLabel(QStringLiteral("Try again."), QString(), body));
    column->addWidget(new FailureDetails(details, false, clipboard, body));
    dialog->setContent(body);
    dialog->addCloseAction(QStringLiteral("Done"), kDoneKey);
    host.showDialog(dialog);
    return dialog;
}

}  // namespace SetlistExportSheet
