#pragma once

#include <QCoroFwd>
#include <QPointer>
#include <QString>

class PlaylistStore;
class QWidget;

// What the controls at the end of a playlist row do: rename and delete (for
// playlists the host may edit) and making it a mix source. Each asks and
// reports over the window of `context`, and outlives it.
namespace PlaylistRowActions {
QCoro::Task<void> promptRename(QPointer<QWidget> context, QPointer<PlaylistStore> store, QString name);
QCoro::Task<void> confirmDelete(QPointer<QWidget> context, QPointer<PlaylistStore> store, QString name);
// `lane` is `PlaylistStore::kMain` or `PlaylistStore::kVocals`.
QCoro::Task<void> useAsSource(QPointer<QWidget> context, QPointer<PlaylistStore> store, QString name, QString lane);
}  // namespace PlaylistRowActions

// The success snack bar of a playlist management step, for 2 s.
void confirmPlaylistOp(QWidget* context, const QString& text);
