/*
 * Builds the lanes, the index and the opening requests once in the constructor, then answers from
 * them. Page and collection replies both come from section(), which joins a lane's songs with its
 * requests and their statuses. A toggle changes only the requested ids; statuses are kept by clip
 * id, so a song withdrawn and requested again shows its old status.
 */
#include "song_request_responder.h"

#include "frame_fields.h"

#include <QSet>

namespace {

using Frame = SongRequestResponder::Frame;
using SimJson::textList;
using SimJson::utf8;

// Large replies go out in chunks, as the engine sends them.
constexpr int kChunkedFrom = 2'000;
constexpr int kReplyChunks = 8;

// A missing key or a value that is not a string reads as empty text, where request.value() would
// throw on the wrong type.
QString requestText(const Frame& request, const char* key)
{
    const auto found = request.find(key);
    return found != request.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

Frame requestStatus(const char* status, const QStringList& reasons, Frame detail)
{
    return {{"status", status}, {"reasons", textList(reasons)}, {"detail", std::move(detail)}};
}

}  // namespace

SongRequestResponder::SongRequestResponder(int librarySize)
    : _library(librarySize)
{
    for (int at = 0; at < _library.size(); ++at) {
        const SyntheticSong& song = _library.songs().at(std::size_t(at));
        // Clip ids are unique because the generated titles are, so each id leads back to exactly
        // one song.
        _indexOf[song.clipId] = at;
        _mainSongs.append(song.clipId);
        if (!song.isNonLyrical)
            _vocalSongs.append(song.clipId);
        // Songs 11, 40, 69 and so on count as played.
        if (at % 29 == 11)
            _played.append(song.clipId);
    }
    // Gives an empty id past the end, so a library of fewer than 22 songs starts with fewer
    // requests instead of throwing from at().
    const auto songAt = [this](int at) { return at < _library.size() ? _library.songs().at(std::size_t(at)).clipId : QString(); };
    const auto requestedOf = [&songAt](std::initializer_list<int> indices) {
        QStringList ids;
        for (const int at : indices) {
            if (!songAt(at).isEmpty())
                ids.append(songAt(at));
        }
        return ids;
    };
    _requested[QStringLiteral("main")] = requestedOf({3, 8, 21});
    // Songs 10 and 14 both have lyrics, so they belong to the vocals lane. Song 14 gets no status
    // below, so its request carries only the clip id.
    _requested[QStringLiteral("vocals")] = requestedOf({10, 14});
    _statuses[songAt(3)] = requestStatus("queued", {QStringLiteral("playing")}, {{"segments_used", 1}, {"segments_total", 4}});
    _statuses[songAt(8)] = requestStatus("blocked", {QStringLiteral("off_theme")}, {{"tempo_gap", 6.5}, {"key_steps", 2}});
    _statuses[songAt(21)] = requestStatus("queued", {QStringLiteral("already_played_main")}, Frame::object());
    _statuses[songAt(10)] = requestStatus("queued", {QStringLiteral("still_preparing")}, {{"tempo_gap", 3.0}});
    // In a small library the lines above file statuses under the empty id; this drops them.
    _statuses.erase(QString());
}

QStringList SongRequestResponder::requested(const QString& lane) const
{
    const auto found = _requested.find(lane);
    return found == _requested.end() ? QStringList() : found->second;
}

// Any name but "main" gives the vocals songs, so toggle() checks the lane name before it asks.
const QStringList& SongRequestResponder::laneSongs(const QString& lane) const
{
    return lane == QLatin1String("main") ? _mainSongs : _vocalSongs;
}

void SongRequestResponder::serve(EngineSim& sim)
{
    sim.handle(QStringLiteral("get_request_page_state"), [this, &sim](int client, const Frame& request) {
        const Frame reply = pageState();
        // Both conditions must hold: a client that did not send "accept_chunked" gets one whole
        // reply, however large the library.
        if (_library.size() >= kChunkedFrom && request.value("accept_chunked", false))
            sim.sendChunked(client, EngineSim::requestIdOf(request), reply, kReplyChunks);
        else
            sim.sendReply(client, request, reply);
    });
    sim.handle(QStringLiteral("get_collection_state"), [this, &sim](int client, const Frame& request) {
        sim.sendReply(client, request, collectionState(requestText(request, "collection")));
    });
    sim.handle(QStringLiteral("get_requests"), [this, &sim](int client, const Frame& request) {
        sim.sendReply(client, request, FrameFields::success({{"clip_ids", textList(requested(requestText(request, "collection")))}}));
    });
    sim.handle(QStringLiteral("add_request"),
               [this, &sim](int client, const Frame& request) { toggle(sim, client, request, true); });
    sim.handle(QStringLiteral("remove_request"),
               [this, &sim](int client, const Frame& request) { toggle(sim, client, request, false); });
}

Frame SongRequestResponder::section(const QString& lane) const
{
    const bool main = lane == QLatin1String("main");
    const QStringList& songs = laneSongs(lane);
    Frame directory = Frame::object();
    for (const QString& clipId : songs) {
        const SyntheticSong& song = _library.songs().at(std::size_t(_indexOf.at(clipId)));
        Frame entry = {{"title", utf8(song.title)}, {"artists", textList(song.artists)}};
        if (song.version)
            entry["version"] = utf8(*song.version);
        directory[utf8(clipId)] = std::move(entry);
    }
    Frame requests = Frame::array();
    for (const QString& clipId : requested(lane)) {
        Frame item = {{"clip_id", utf8(clipId)}};
        // update() merges the status, reasons and detail in beside "clip_id"; a song without a
        // stored status keeps the id alone.
        if (const auto status = _statuses.find(clipId); status != _statuses.end())
            item.update(status->second);
        requests.push_back(std::move(item));
    }
    // Only the main lane reports played songs, and its pool always counts as loaded; the setter
    // affects vocals alone.
    return {{"clip_ids", textList(songs)},
            {"played_ids", textList(main ? _played : QStringList())},
            {"clip_directory", std::move(directory)},
            {"requests", std::move(requests)},
            {"pool_loaded", main || _vocalsPoolLoaded}};
}

Frame SongRequestResponder::pageState() const
{
    return FrameFields::success({{"main", section(QStringLiteral("main"))}, {"vocals", section(QStringLiteral("vocals"))}});
}

// Builds the full section and copies four of its members, leaving out "requests", whose ids
// get_requests gives.
Frame SongRequestResponder::collectionState(const QString& lane) const
{
    Frame whole = section(lane);
    return FrameFields::success({{"clip_ids", whole["clip_ids"]},
                                 {"played_ids", whole["played_ids"]},
                                 {"clip_directory", whole["clip_directory"]},
                                 {"pool_loaded", whole["pool_loaded"]}});
}

void SongRequestResponder::toggle(EngineSim& sim, int client, const Frame& request, bool adding)
{
    const QString lane = requestText(request, "collection");
    const QString clipId = requestText(request, "clip_id");
    // Comes first, so the client gets no reply, the list stays unchanged and no push goes out,
    // even for an invalid lane.
    if (_toggles == Toggles::leaveUnanswered)
        return;
    // The song must be in the lane itself: song 3 has no lyrics, so asking for it in "vocals" is
    // refused although "main" holds it.
    if (_toggles == Toggles::refuse || (lane != QLatin1String("main") && lane != QLatin1String("vocals"))
        || !laneSongs(lane).contains(clipId)) {
        sim.sendReply(client, request, {{"status", "error"}, {"code", "request_refused"}, {"message", "The host is not taking that request."}});
        return;
    }
    QStringList& requestedIds = _requested[lane];
    // Adding a song twice keeps its first place in the order. Such a repeat, like withdrawing a
    // song that was not requested, still succeeds and is still pushed.
    if (adding && !requestedIds.contains(clipId))
        requestedIds.append(clipId);
    if (!adding)
        requestedIds.removeAll(clipId);
    sim.sendReply(client, request, FrameFields::success({{"clip_ids", textList(requestedIds)}}));
    // The push names only the lane, so a client has to ask again for the new list.
    sim.broadcast({{"event", "request_state_changed"}, {"collection", utf8(lane)}});
}
