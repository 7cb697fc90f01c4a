#pragma once

#include <QCoroFwd>
#include <QString>

#include <optional>

class QDialog;
class QWidget;

// The playlist management dialogs. Each is a window-modal `QDialog` over the
// window of `context`, keyed by its objectName; only an explicit yes acts,
// and closing a dialog any other way answers no (or none).
namespace PlaylistDialogs {

// What a dialog that asks for one name shows.
struct NamePrompt {
    QString key;
    QString title;
    QString description;  // empty: no description line
    QString fieldLabel;
    QString fieldKey;
    QString initialText;
    QString confirmText;
    QString confirmKey;
};

// The trimmed text, which may be empty, or none when cancelled.
[[nodiscard]] QCoro::Task<std::optional<QString>> promptName(QWidget* context, NamePrompt prompt);
// Opens `dialog` and waits until it closes; answers its result code, or
// `QDialog::Rejected` when it went away unanswered.
[[nodiscard]] QCoro::Task<int> run(QDialog* dialog);

}  // namespace PlaylistDialogs

// True only when the user pressed "Delete".
[[nodiscard]] QCoro::Task<bool> confirmPlaylistDelete(QWidget* context, QString name);
// The trimmed new name, which may be empty, or none when cancelled.
[[nodiscard]] QCoro::Task<std::optional<QString>> promptPlaylistRename(QWidget* context, QString currentName);
