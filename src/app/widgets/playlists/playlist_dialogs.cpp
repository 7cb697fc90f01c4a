/*
 * Shows playlist dialogs as coroutines that suspend until the user answers, instead of blocking in
 * a nested event loop. Each prompt builds its dialog with newDialog, adds its own rows, then the
 * button row, and hands the dialog to run, which waits for the answer and schedules the deletion.
 * Callers get a plain value: a bool for deletion, an optional name for text entry.
 */
#include "widgets/playlists/playlist_dialogs.h"

#include "generated/product_copy.h"
#include "utils/signal_once.h"
#include "widgets/library/plain_label.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace PlaylistDialogs {

namespace {

QDialog* newDialog(QWidget* context, const QString& key, const QString& title)
{
    auto* dialog = new QDialog(context ? context->window() : nullptr);
    dialog->setObjectName(key);
    dialog->setWindowTitle(title);
    // Closing must not delete the dialog, since run still reads its result afterwards and then
    // disposes of it.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setMinimumWidth(360);
    auto* column = new QVBoxLayout(dialog);
    QLabel* heading = plainLabel(title, QString(), dialog);
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    heading->setFont(font);
    column->addWidget(heading);
    return dialog;
}

// Needs a dialog from newDialog, whose layout is the QVBoxLayout cast to below. Cancel is already
// in the returned row, so a button the caller adds lands to its right.
QHBoxLayout* buttonRow(QDialog* dialog)
{
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(dialog->objectName() + QStringLiteral("_cancel"));
    cancel->setAutoDefault(false);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(cancel);
    static_cast<QVBoxLayout*>(dialog->layout())->addLayout(row);
    return row;
}

}  // namespace

// Takes over the dialog: it is scheduled for deletion once finished, so it can be run only once.
QCoro::Task<int> run(QDialog* dialog)
{
    QPointer<QDialog> guard(dialog);
    dialog->open();
    SignalOnce finished(dialog, &QDialog::finished);
    co_await finished;
    // The dialog is a child of the context's window and can be destroyed with it during the wait;
    // that counts as a rejection.
    if (!guard)
        co_return QDialog::Rejected;
    const int result = guard->result();
    guard->deleteLater();
    co_return result;
}

// Gives nullopt when cancelled, but an empty string when a blank field is accepted, so callers
// must handle both. "  Road  " comes back as "Road". The prompt is taken by value, so the
// coroutine holds its own copy.
QCoro::Task<std::optional<QString>> promptName(QWidget* context, NamePrompt prompt)
{
    QDialog* dialog = newDialog(context, prompt.key, prompt.title);
    auto* column = static_cast<QVBoxLayout*>(dialog->layout());
    if (!prompt.description.isEmpty())
        column->addWidget(plainLabel(prompt.description, QString(), dialog));
    column->addWidget(plainLabel(prompt.fieldLabel, QString(), dialog));
    auto* field = new QLineEdit(prompt.initialText, dialog);
    field->setObjectName(prompt.fieldKey);
    field->setAccessibleName(prompt.fieldLabel);
    field->setPlaceholderText(prompt.fieldLabel);
    column->addWidget(field);
    QHBoxLayout* row = buttonRow(dialog);
    auto* confirm = new QPushButton(prompt.confirmText, dialog);
    confirm->setObjectName(prompt.confirmKey);
    confirm->setDefault(true);
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(field, &QLineEdit::returnPressed, dialog, &QDialog::accept);
    row->addWidget(confirm);
    field->setFocus();
    // With the initial text selected, typing replaces it at once.
    field->selectAll();

    // The field belongs to the dialog and can vanish during the wait, so it is tracked rather than
    // held as a raw pointer.
    QPointer<QLineEdit> text(field);
    const int result = co_await run(dialog);
    // The dialog goes only after this turn of the event loop, so its field is still there.
    if (result != QDialog::Accepted || !text)
        co_return std::nullopt;
    co_return text->text().trimmed();
}

}  // namespace PlaylistDialogs

QCoro::Task<bool> confirmPlaylistDelete(QWidget* context, QString name)
{
    const QString title = QStringLiteral("Delete playlist?");
    QDialog* dialog = PlaylistDialogs::newDialog(context, QStringLiteral("playlist_delete_dialog"), title);
    auto* column = static_cast<QVBoxLayout*>(dialog->layout());
    column->addWidget(plainLabel(ProductCopy::mixLibraryPanelDeleteConfirmation(name), QString(), dialog));
    QHBoxLayout* row = PlaylistDialogs::buttonRow(dialog);
    auto* confirm = new QPushButton(QStringLiteral("Delete"), dialog);
    confirm->setObjectName(QStringLiteral("playlist_delete_confirm"));
    // Cancel has this off too and no default is set, so the dialog has no default button for Enter
    // to press.
    confirm->setAutoDefault(false);
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    row->addWidget(confirm);
    const int result = co_await PlaylistDialogs::run(dialog);
    co_return result == QDialog::Accepted;
}

// Does not compare the answer with the current name: accepting the field untouched returns that
// name, trimmed, not nullopt.
QCoro::Task<std::optional<QString>> promptPlaylistRename(QWidget* context, QString currentName)
{
    PlaylistDialogs::NamePrompt prompt{
        .key = QStringLiteral("playlist_rename_dialog"),
        .title = QStringLiteral("Rename playlist"),
        .description = {},
        .fieldLabel = QStringLiteral("New name"),
        .fieldKey = QStringLiteral("playlist_rename_field"),
        .initialText = currentName,
        .confirmText = QStringLiteral("Rename"),
        .confirmKey = QStringLiteral("playlist_rename_confirm"),
    };
    co_return co_await PlaylistDialogs::promptName(context, std::move(prompt));
}
