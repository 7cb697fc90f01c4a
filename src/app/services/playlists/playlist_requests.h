#pragma once

#include "models/library/playlist_entry.h"
#include "services/engine_link/engine_frame.h"
#include "utils/json_writer.h"

#include <QCoroFwd>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

class WebSocketService;

// The requests of the host's playlists and the two lanes ("main", "vocals")
// they feed. The edits answer the raw reply; the reads answer what they
// decode. All fail with the link's typed errors.
class PlaylistRequests final {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{10'000};
    static constexpr std::chrono::milliseconds kSetPlaylistsTimeout{120'000};
    static constexpr std::chrono::milliseconds kThemedTimeout{120'000};

    explicit PlaylistRequests(WebSocketService& link) : _link(link) {}

    // The playlists with their origins (`parsePlaylistsReply`).
    QCoro::Task<PlaylistEntries> listPlaylistsWithOrigin();
    // The lane's "playlist_names"; empty when absent, a `FormatError` when not a list.
    QCoro::Task<QStringList> getActivePlaylists(QString collection);
    QCoro::Task<EngineFrame> setPlaylists(QStringList playlistNames, QString collection);
    // The playlist's song ids; any reply but "success" throws `StateError`.
    QCoro::Task<QStringList> getPlaylistClipIds(QString name);
    // Sent without waiting; the counts come back as a reply shape. Answers
    // whether the frame went out.
    bool sendGetPlaylistClipCounts();

    QCoro::Task<EngineFrame> requestCreatePlaylist(QString name);
    QCoro::Task<EngineFrame> requestRenamePlaylist(QString name, QString newName);
    QCoro::Task<EngineFrame> requestDeletePlaylist(QString name);
    QCoro::Task<EngineFrame> requestReorderPlaylist(QString name, QStringList clipIds);
    QCoro::Task<EngineFrame> requestUpdatePlaylist(QString name, QStringList clipIds);
    QCoro::Task<EngineFrame> requestAddClipToPlaylist(QString name, QString clipId);
    QCoro::Task<EngineFrame> requestRemoveClipFromPlaylist(QString name, QString clipId);
    QCoro::Task<EngineFrame> requestCreatePlaylistSnapshot(QString name, QStringList clipIds);
    // "source_playlist" goes out only when given and not empty.
    QCoro::Task<EngineFrame> requestAddThemedClips(QString name, QString theme, QString mode, qint64 count,
                                                   std::optional<QString> sourcePlaylist = std::nullopt);

private:
    QCoro::Task<EngineFrame> request(OrderedJson frame, std::chrono::milliseconds timeout = kDefaultTimeout);

    WebSocketService& _link;
};
