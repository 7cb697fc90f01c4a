#pragma once

#include "models/library/playlist_entry.h"
#include "models/library/set_playlists_reply.h"
#include "models/library/themed_fill.h"
#include "utils/engine_failure.h"
#include "utils/json_writer.h"

#include <QCoroFwd>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

class EngineFrame;
class WebSocketService;

// The requests of the host's playlists and the two lanes ("main", "vocals")
// they feed. Each answers its decoded value or why there is none; a refused
// edit carries the sentence for the engine's code ("name_taken", …), else
// "Try again.".
class PlaylistRequests final {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{10'000};
    static constexpr std::chrono::milliseconds kSetPlaylistsTimeout{120'000};
    static constexpr std::chrono::milliseconds kThemedTimeout{120'000};

    explicit PlaylistRequests(WebSocketService& link) : _link(link) {}

    // The playlists with their origins (`parsePlaylistsReply`), whatever the reply's status.
    QCoro::Task<EngineResult<PlaylistEntries>> listPlaylistsWithOrigin();
    // The lane's "playlist_names", whatever the reply's status; absent or
    // null reads as none selected.
    QCoro::Task<EngineResult<QStringList>> getActivePlaylists(QString collection);
    QCoro::Task<EngineResult<SetPlaylistsReply>> setPlaylists(QStringList playlistNames, QString collection);
    // The playlist's song ids; absent or null reads as none.
    QCoro::Task<EngineResult<QStringList>> getPlaylistClipIds(QString name);
    // Sent without waiting; the counts come back as a reply shape. Answers
    // whether the frame went out.
    bool sendGetPlaylistClipCounts();

    QCoro::Task<EngineResult<void>> createPlaylist(QString name);
    QCoro::Task<EngineResult<void>> renamePlaylist(QString name, QString newName);
    QCoro::Task<EngineResult<void>> deletePlaylist(QString name);
    QCoro::Task<EngineResult<void>> reorderPlaylist(QString name, QStringList clipIds);
    QCoro::Task<EngineResult<void>> updatePlaylist(QString name, QStringList clipIds);
    QCoro::Task<EngineResult<void>> addClipToPlaylist(QString name, QString clipId);
    QCoro::Task<EngineResult<void>> removeClipFromPlaylist(QString name, QString clipId);
    QCoro::Task<EngineResult<void>> createPlaylistSnapshot(QString name, QStringList clipIds);
    // "source_playlist" goes out only when given and not empty. A refusal
    // reads "Couldn't add songs by theme.".
    QCoro::Task<EngineResult<ThemedFill>> addThemedClips(QString name, QString theme, QString mode, qint64 count,
                                                         std::optional<QString> sourcePlaylist = std::nullopt);

private:
    QCoro::Task<EngineFrame> request(OrderedJson frame, std::chrono::milliseconds timeout = kDefaultTimeout);
    QCoro::Task<EngineResult<void>> edit(OrderedJson frame);

    WebSocketService& _link;
};
