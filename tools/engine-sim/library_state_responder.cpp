/*
 * Answers library and playlist requests from a synthetic song library kept in memory. serve() ties
 * each action to a reply: some are built from the library or the playlists, others are fixed, and
 * the playlist edits change the maps that later replies read. _playlists holds the contents by
 * name, _order the sequence in which they are listed, and _lanes the names chosen for "main" and
 * "vocals". A name in _order must also be a key of _playlists, because the listing replies look it
 * up with at(), which throws on a missing key.
 */
#include "library_state_responder.h"

#include "frame_fields.h"

#include <algorithm>
#include <functional>
#include <string>

namespace {

using Frame = LibraryStateResponder::Frame;

// Caps the records of one library reply, not the reported total: with 500 songs, 60 records go out
// and "total_in_library" still says 500.
constexpr int kLibraryLimit = 60;

using SimJson::textList;
using SimJson::utf8;

// A missing key and a value that is not a string both give an empty text, so callers need only one
// test for "no usable value".
QString textOf(const Frame& request, const char* key)
{
    const auto found = request.find(key);
    return found != request.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

// Callers return this before they change any playlist or lane, so a refused request leaves the
// state as it was.
Frame refused(const char* code, const char* message)
{
    return {{"status", "error"}, {"code", code}, {"message", message}};
}

// An absent version or rating is sent as an explicit null, so every record has the same keys. Both
// branches of those conditionals are wrapped in Frame to give them one common type.
Frame featuresRecord(const SyntheticSong& song)
{
    return {{"clip_id", utf8(song.clipId)},
            {"title", utf8(song.title)},
            {"artists", textList(song.artists)},
            {"version", song.version ? Frame(utf8(*song.version)) : Frame(nullptr)},
            {"is_mix_ready", song.isMixReady},
            {"has_metadata", true},
            {"lyrics_status", utf8(song.lyricsStatus)},
            {"is_non_lyrical", song.isNonLyrical},
            {"scalars",
             {{"danceability", song.danceability},
              {"valence", song.valence},
              {"arousal", song.arousal},
              {"mood_aggressive", song.moodAggressive},
              {"mood_happy", song.moodHappy},
              {"mood_sad", song.moodSad},
              {"mood_relaxed", song.moodRelaxed},
              {"genre_top1", utf8(song.genre)}}},
            {"curation",
             {{"hidden", song.hidden},
              {"favorite", false},
              {"rating", song.rating ? Frame(*song.rating) : Frame(nullptr)},
              {"tags", textList(song.tags)}}}};
}

}  // namespace

LibraryStateResponder::LibraryStateResponder(int librarySize)
    : _library(librarySize)
{
    // The first song that names a playlist creates its entry, and members follow in library order.
    for (const SyntheticSong& song : _library.songs()) {
        for (const QString& name : song.playlists)
            _playlists[name].clipIds.append(song.clipId);
    }
    // Indexing also creates the entry when no song named the playlist, as in an empty library, so
    // the names put in _order below are sure to exist.
    _playlists[QStringLiteral("Warm-up")].origin = QStringLiteral("operator");
    _playlists[QStringLiteral("Singalongs")].origin = QStringLiteral("user");
    Playlist& own = _playlists[QStringLiteral("Late night")];
    own.origin = QStringLiteral("user");
    // Takes every ninth song from index 3 and stays below 30: indexes 3, 12 and 21 in a library of
    // 30 or more, only 3 in one of ten songs, none in one of three.
    for (int index = 3; index < std::min(_library.size(), 30); index += 9)
        own.clipIds.append(_library.songs().at(std::size_t(index)).clipId);
    // The map sorts by name, so the listing order is kept apart from it; creating, renaming and
    // deleting a playlist must update both.
    _order = {QStringLiteral("Warm-up"), QStringLiteral("Singalongs"), QStringLiteral("Late night")};
    _lanes[QStringLiteral("main")] = {QStringLiteral("Warm-up")};
    _lanes[QStringLiteral("vocals")] = {QStringLiteral("Singalongs")};
}

// Returns a copy of the current members, so edits made by earlier requests show; an unknown name
// gives an empty list.
QStringList LibraryStateResponder::members(const QString& playlist) const
{
    const auto found = _playlists.find(playlist);
    return found == _playlists.end() ? QStringList() : found->second.clipIds;
}

void LibraryStateResponder::serve(EngineSim& sim)
{
    // Turns a function that only builds a reply into a handler that sends it at once. The function
    // is copied into the handler because this local is gone when requests arrive, while sim is
    // held by reference.
    const auto answer = [&sim](const char* action, std::function<Frame(const Frame&)> reply) {
        sim.handle(QString::fromLatin1(action), [&sim, reply](int client, const Frame& request) {
            sim.sendReply(client, request, reply(request));
        });
    };
    answer("get_library_with_features", [this](const Frame&) { return libraryReply(); });
    answer("get_readiness", [this](const Frame&) { return readinessReply(); });
    answer("list_playlists", [this](const Frame&) { return playlistsReply(); });
    // A collection without an entry answers with an empty list, not a refusal; the lookup adds an
    // empty lane for it.
    answer("get_active_playlists", [this](const Frame& request) {
        return FrameFields::success({{"playlist_names", textList(_lanes[textOf(request, "collection")])}});
    });
    answer("set_playlists", [this](const Frame& request) { return setPlaylists(request); });
    answer("get_playlist_clip_ids", [this](const Frame& request) {
        const auto found = _playlists.find(textOf(request, "name"));
        if (found == _playlists.end())
            return refused("unknown_playlist", "No playlist has that name.");
        return FrameFields::success({{"clip_ids", textList(found->second.clipIds)}});
    });
    answer("get_playlist_clip_counts", [this](const Frame&) { return countsReply(); });
    // These actions share one handler because edit() reads the action from the request again to
    // pick its branch.
    for (const char* action : {"create_user_playlist", "rename_user_playlist", "delete_user_playlist",
                               "reorder_user_playlist", "update_user_playlist", "add_clip_to_user_playlist",
                               "remove_clip_from_user_playlist", "create_user_playlist_snapshot"})
        answer(action, [this](const Frame& request) { return edit(request); });
    answer("add_themed_clips_to_user_playlist", [this](const Frame& request) { return themedFill(request); });
    answer("get_catalog_processing_state", [this](const Frame&) {
        const qint64 total = _library.size();
        return FrameFields::success({{"live", false}, {"pending", 0}, {"in_progress", 0}, {"done", total}, {"failed", 0},
                        {"eta_seconds", 0}, {"user_stopped", false}});
    });
    // The posture is fixed: "set_processing_posture" below is acknowledged without being stored,
    // so this reply stays the same afterwards.
    answer("get_processing_posture", [](const Frame&) {
        const Frame cpu = {{"quality_class", "high"}, {"backend", "cpu"}, {"gpu_fallback_code", nullptr}};
        return FrameFields::success({{"posture", "full"},
                        {"pin_main_only", false},
                        {"fast_start_light_intake", false},
                        {"light_admission_active", false},
                        {"idle_processing_enabled", true},
                        {"process_all_asap", false},
                        {"processing_models", {{"separation", cpu}, {"stt", cpu}}},
                        {"gpu_redo_pending", 0}});
    });
    answer("set_processing_posture", [](const Frame&) { return FrameFields::success(); });
    // Every song is prepared, so a stop finds nothing running; preparing waits for the host's own start.
    answer("stop_catalog_processing", [](const Frame&) {
        return Frame{{"status", "idle"}, {"resumes", "explicit_start"}, {"finishing", Frame::array()}};
    });
    answer("process_now", [](const Frame&) {
        return Frame{{"status", "started"}, {"already_running", Frame::array()}, {"accepted", Frame::array()}, {"worklist_size", 0}};
    });
    // Only the clip id comes from the request; the line and word counts are the same for every
    // song.
    answer("transcribe_clip", [](const Frame& request) {
        return FrameFields::success({{"clip_id", request.value("clip_id", "")}, {"transcript_path", "lyrics.json"}, {"n_lines", 24},
                        {"n_words", 180}, {"detected_language", "en"}, {"cache_hit", false}});
    });
    // Acknowledged but not stored: later library replies still show the tags, rating and hidden
    // flag the library was built with.
    for (const char* action : {"set_clip_tags", "set_clip_rating", "set_clip_hidden", "set_clip_metadata_edit"})
        answer(action, [](const Frame&) { return FrameFields::success(); });
}

Frame LibraryStateResponder::libraryReply() const
{
    Frame clips = Frame::array();
    for (const SyntheticSong& song : _library.songs()) {
        if (int(clips.size()) == kLibraryLimit)
            break;
        clips.push_back(featuresRecord(song));
    }
    return FrameFields::success({{"clips", std::move(clips)}, {"total_in_library", _library.size()}});
}

Frame LibraryStateResponder::readinessReply() const
{
    qint64 mixReady = 0;
    qint64 mainReady = 0;
    qint64 lyricsComplete = 0;
    qint64 lyricsFailed = 0;
    // Songs whose lyrics are neither "complete" nor "failed" enter neither count, and pending is
    // reported as 0, so the lyric counts need not add up to the total.
    for (const SyntheticSong& song : _library.songs()) {
        mixReady += song.isMixReady ? 1 : 0;
        mainReady += song.isMainReady ? 1 : 0;
        lyricsComplete += song.lyricsStatus == QLatin1String("complete") ? 1 : 0;
        lyricsFailed += song.lyricsStatus == QLatin1String("failed") ? 1 : 0;
    }
    return FrameFields::success({{"warming", false},
                    {"readiness",
                     {{"total", _library.size()},
                      {"metadata_ready", _library.size()},
                      {"mix_ready", mixReady},
                      {"main_ready", mainReady},
                      {"lyrics_complete", lyricsComplete},
                      {"lyrics_pending", 0},
                      {"lyrics_failed", lyricsFailed},
                      {"errored", 0}}}});
}

Frame LibraryStateResponder::playlistsReply() const
{
    Frame playlists = Frame::array();
    for (const QString& name : _order) {
        Frame entry = {{"name", utf8(name)}};
        // The key is left out when a playlist has no origin, unlike the null used for absent
        // values in the song records.
        if (const std::optional<QString>& origin = _playlists.at(name).origin)
            entry["origin"] = utf8(*origin);
        playlists.push_back(std::move(entry));
    }
    return FrameFields::success({{"playlists", std::move(playlists)}});
}

Frame LibraryStateResponder::countsReply() const
{
    Frame counts = Frame::object();
    for (const QString& name : _order)
        counts[utf8(name)] = _playlists.at(name).clipIds.size();
    return FrameFields::success({{"counts", std::move(counts)}});
}

// Creation is handled first because it needs a free name; every other action needs an existing
// playlist that is not the operator's. Each branch changes the stored state directly, so the next
// request sees the result.
Frame LibraryStateResponder::edit(const Frame& request)
{
    const std::string action = request.value("action", "");
    const QString name = textOf(request, "name");
    if (action == "create_user_playlist" || action == "create_user_playlist_snapshot") {
        // An empty name gets the same refusal as one in use, so no playlist can be created without
        // a name.
        if (name.isEmpty() || _playlists.count(name) > 0)
            return refused("name_taken", "A playlist has that name.");
        _playlists[name] = {FrameFields::textsOf(request, "clip_ids"), QStringLiteral("user")};
        _order.append(name);
        return FrameFields::success();
    }
    const auto found = _playlists.find(name);
    if (found == _playlists.end())
        return refused("unknown_playlist", "No playlist has that name.");
    // An empty optional differs from any text, so a playlist without an origin may be edited here,
    // whereas themedFill() accepts only the origin "user".
    if (found->second.origin == QStringLiteral("operator"))
        return refused("operator_readonly", "That playlist comes with the engine.");
    // Refers into the map entry, so it is no longer valid once the rename or delete branch has
    // erased that entry.
    QStringList& clipIds = found->second.clipIds;
    if (action == "rename_user_playlist") {
        const QString newName = textOf(request, "new_name");
        // Renaming a playlist to its present name is refused too, since that name is still in the
        // map.
        if (newName.isEmpty() || _playlists.count(newName) > 0)
            return refused("name_taken", "A playlist has that name.");
        // Map keys cannot be changed, so the entry is copied out, erased and stored again under
        // the new name. The copy must come before the erase, which destroys the contents.
        Playlist moved = found->second;
        _playlists.erase(found);
        _playlists[newName] = std::move(moved);
        // The new name takes the old one's position in the listing, and lanes that had the old
        // name active follow the rename.
        _order.replace(_order.indexOf(name), newName);
        for (auto& lane : _lanes) {
            for (QString& active : lane.second) {
                if (active == name)
                    active = newName;
            }
        }
    } else if (action == "delete_user_playlist") {
        _playlists.erase(found);
        _order.removeAll(name);
    } else if (action == "reorder_user_playlist" || action == "update_user_playlist") {
        // Both actions replace the whole list with the one sent; a song left out of it is dropped
        // from the playlist.
        clipIds = FrameFields::textsOf(request, "clip_ids");
    } else if (action == "add_clip_to_user_playlist") {
        const QString clipId = textOf(request, "clip_id");
        // Adding a song that is already a member succeeds without a second entry; likewise,
        // removing one that is absent below succeeds without effect.
        if (!clipIds.contains(clipId))
            clipIds.append(clipId);
    } else if (action == "remove_clip_from_user_playlist") {
        clipIds.removeAll(textOf(request, "clip_id"));
    }
    return FrameFields::success();
}

Frame LibraryStateResponder::themedFill(const Frame& request)
{
    const auto found = _playlists.find(textOf(request, "name"));
    if (found == _playlists.end())
        return refused("unknown_playlist", "No playlist has that name.");
    if (found->second.origin != QStringLiteral("user"))
        return refused("operator_readonly", "That playlist comes with the engine.");
    const auto count = request.find("count");
    // A missing or non-integer count means 25. Zero or a negative count skips the loop and still
    // succeeds with nothing added.
    const qint64 requested = count != request.end() && count->is_number_integer() ? count->get<qint64>() : 25;
    // Every third song of the library "fits" the theme.
    QStringList& members = found->second.clipIds;
    qint64 added = 0;
    qint64 candidates = 0;
    // The position in the library, not among the candidates, decides the fit. For an empty
    // playlist and a count of 2, indexes 0 and 3 are added and four candidates are counted (0 to
    // 3); the same request again skips those two and adds 6 and 9. The library may run out first,
    // so "added_count" can be below "requested_count".
    for (std::size_t i = 0; i < _library.songs().size() && added < requested; ++i) {
        const QString& clipId = _library.songs().at(i).clipId;
        if (members.contains(clipId))
            continue;
        ++candidates;
        if (i % 3 == 0) {
            members.append(clipId);
            ++added;
        }
    }
    return FrameFields::success({{"playlist", {{"name", utf8(found->first)}, {"clip_ids", textList(members)}}},
                    {"added_count", added},
                    {"requested_count", requested},
                    {"diagnostics", {{"candidate_count", candidates}}}});
}

Frame LibraryStateResponder::setPlaylists(const Frame& request)
{
    const QString lane = textOf(request, "collection");
    if (lane != QLatin1String("main") && lane != QLatin1String("vocals"))
        return refused("unknown_collection", "That lane does not exist.");
    const QStringList names = FrameFields::textsOf(request, "playlist_names");
    qint64 count = 0;
    // All names are checked before the lane is touched, so one unknown playlist leaves the old
    // selection and the rebuild number unchanged.
    for (const QString& name : names) {
        const auto found = _playlists.find(name);
        if (found == _playlists.end())
            return refused("unknown_playlist", "No playlist has that name.");
        // Sums the list lengths, so a song in two chosen playlists counts twice: lists of 10 and 5
        // give 15 even if they overlap.
        count += found->second.clipIds.size();
    }
    _lanes[lane] = names;
    ++_rebuildCount;
    // Each accepted change gets a new id, "sim-1", then "sim-2". With no playlist chosen, the clip
    // count is that of the whole library.
    return FrameFields::success({{"applied", true},
                    {"accepted", true},
                    {"rebuild_id", "sim-" + std::to_string(_rebuildCount)},
                    {"clip_count", names.isEmpty() ? _library.size() : count},
                    {"acs_readmitted_during_live_mix", false}});
}
