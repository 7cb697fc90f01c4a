#pragma once

#include <QString>

#include <functional>

class OverlayDialog;
class OverlayHost;

// The panel's two questions about one saved mix, as dialogs on `host`.
namespace MixNameDialogs {

inline const QString kRenameDialog = QStringLiteral("rename-mix-dialog");
inline const QString kRenameField = QStringLiteral("rename-mix-field");
inline const QString kRenameCancel = QStringLiteral("rename-mix-cancel");
inline const QString kRenameConfirm = QStringLiteral("rename-mix-confirm");
inline const QString kDeleteDialog = QStringLiteral("delete-mix-dialog");
inline const QString kDeleteText = QStringLiteral("delete-mix-text");
inline const QString kDeleteCancel = QStringLiteral("delete-mix-cancel");
inline const QString kDeleteConfirm = QStringLiteral("delete-mix-confirm");

// "Rename mix": the new name starts as `name`; Rename or Enter calls
// `onRename` with the trimmed text when it is not empty and differs from `name`.
OverlayDialog* showRenameDialog(OverlayHost& host, const QString& name,
                                std::function<void(const QString& name, const QString& newName)> onRename);
// "Delete mix?": only Delete calls `onDelete`.
OverlayDialog* showDeleteDialog(OverlayHost& host, const QString& name, std::function<void(const QString& name)> onDelete);

}  // namespace MixNameDialogs
