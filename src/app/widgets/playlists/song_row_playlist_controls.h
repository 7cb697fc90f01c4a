#pragma once

#include "widgets/library/clip_row_tile.h"

#include <QCoroFwd>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <optional>

class OpenPlaylistController;
class PlaylistStore;
class QWidget;
struct QueryClipRow;

// The playlist controls at the end of every song row of the library list:
// add to the open playlist, the add-to-playlist menu with the song's
// membership ticked, and the drag handle. The row paints them; presses come
// back through `handle`.
class SongRowPlaylistControls final : public QObject {
    Q_OBJECT

public:
    static inline const QString kAddToOpenKey = QStringLiteral("library_curation_add_row_");
    static inline const QString kAddToPlaylistKey = QStringLiteral("library_curation_add_to_playlist_");
    static inline const QString kDragHandleKey = QStringLiteral("clip_drag_handle");

    // Where a row's control sits on screen, in global coordinates; none when the row is not shown.
    using AnchorOf = std::function<std::optional<QRect>(const QString& clipId, const QString& key)>;

    SongRowPlaylistControls(PlaylistStore* store, QWidget* context);

    void setAnchorOf(AnchorOf anchorOf) { _anchorOf = std::move(anchorOf); }
    void setOpenPlaylist(OpenPlaylistController* controller) { _open = controller; }
    [[nodiscard]] QList<RowControl> controlsFor(const QueryClipRow& row) const;
    // Runs the control `key` pressed on `clipId`'s row; false for a key not of these controls.
    bool handle(const QString& key, const QString& clipId);

    QCoro::Task<void> addToOpen(QString clipId);
    QCoro::Task<void> openMenu(QString clipId);
    QCoro::Task<void> toggle(QString clipId, QString target, bool member);

private:
    [[nodiscard]] QStringList targets() const;
    void loadIfIdle();

    QPointer<PlaylistStore> _store;
    QPointer<QWidget> _context;
    QPointer<OpenPlaylistController> _open;
    AnchorOf _anchorOf;
    QSet<QString> _busy;  // clip ids whose add or menu is under way
};
