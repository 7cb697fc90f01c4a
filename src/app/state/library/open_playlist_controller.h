#pragma once

#include "state/change_notifier.h"
#include "state/library/playlist_edit.h"

#include <QCoroFwd>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class PlaylistStore;

// The editor of the playlist open on the library page: its member song ids
// in order and its name, and every edit the library screens make to it,
// each sent through `PlaylistStore` and answered as a `PlaylistEdit`. Song
// ids are compared without regard to letter case. An edit's undo reverts
// that edit alone, against the members as they are when the undo runs, so
// later edits to the playlist stay.
class OpenPlaylistController final : public ChangeNotifier {
    Q_OBJECT

public:
    OpenPlaylistController(QStringList members, QString name, PlaylistStore& store, QObject* parent = nullptr);

    [[nodiscard]] const QString& name() const { return _name; }
    [[nodiscard]] QStringList members() const { return _memberIds; }
    [[nodiscard]] const QStringList& rankSeeds() const { return _rankSeeds; }
    [[nodiscard]] bool contains(const QString& clipId) const;
    [[nodiscard]] bool isMutable() const;

    QCoro::Task<PlaylistEdit> add(QString clipId);
    QCoro::Task<PlaylistEdit> addMany(QStringList clipIds);
    QCoro::Task<PlaylistEdit> insertBefore(QString clipId, std::optional<QString> beforeId);
    QCoro::Task<PlaylistEdit> remove(QString clipId);
    QCoro::Task<PlaylistEdit> moveBefore(QString clipId, std::optional<QString> beforeId);
    QCoro::Task<PlaylistEdit> rename(QString newName);
    QCoro::Task<bool> deletePlaylist();
    PlaylistEdit adoptFilled(QStringList clipIds, QString message);
    void recaptureRankSeeds();
    void dispose();

private:
    enum class Action { addOne, addMany, remove, reorder, restore, restoreOrder };

    [[nodiscard]] QString failure(Action action) const;
    [[nodiscard]] QString cause() const;
    void committed();
    void notify();
    // Undo of an edit that added these songs: takes them out of the members as they are then.
    [[nodiscard]] PlaylistEdit::Undo undoAdding(QStringList added, QString message);
    // Undo of a removal or a move: the song goes back to its place in
    // `before` (the members when the edit began), next to its old neighbours.
    [[nodiscard]] PlaylistEdit::Undo undoRemoving(QString clipId, QStringList before);
    [[nodiscard]] PlaylistEdit::Undo undoMoving(QString clipId, QStringList before);
    // The undo steps as static coroutines: they outlive the edit that made them
    // and find the controller gone when the playlist was closed.
    static QCoro::Task<PlaylistEdit> removeFrom(QPointer<OpenPlaylistController> self, QString clipId);
    static QCoro::Task<PlaylistEdit> renameBack(QPointer<OpenPlaylistController> self, QString oldName, QString newName);
    static QCoro::Task<PlaylistEdit> membershipFor(QPointer<OpenPlaylistController> self, QStringList members,
                                                   QString message);
    static QCoro::Task<PlaylistEdit> orderFor(QPointer<OpenPlaylistController> self, QStringList order);
    static QCoro::Task<PlaylistEdit> restore(QPointer<OpenPlaylistController> self, QStringList members, Action action,
                                             QString message);

    PlaylistStore& _store;
    QString _name;
    QStringList _memberIds;
    QStringList _rankSeeds;
    bool _disposed = false;
};
