/*
 * Builds a JSON frame for each playlist action, sends it over the link and turns the answer into a
 * decoded value or a failure. The free helpers build the shared frame parts and word the refusals;
 * request sends with a timeout, and edit adds the success check and the worded refusal that the
 * plain edits share. Requests that return data skip edit, because they must decode the reply
 * themselves. Only the clip count request leaves without waiting for an answer.
 */
#include "services/playlists/playlist_requests.h"

#include "services/engine_link/engine_result_of.h"
#include "services/engine_link/web_socket_service.h"
#include "services/playlists/playlists_reply.h"
#include "utils/app_log.h"
#include "utils/failure_copy.h"
#include "utils/json_object_reader.h"
#include "utils/json_string_list.h"

#include <QHash>
#include <simdjson.h>
#include <QCoroTask>
#include <nlohmann/json.hpp>

namespace {

const QString kPlaylistRequestsTag = QStringLiteral("playlists");

// The frame builders layer on one another: this sets action and name, and the two below add either
// a list of clip ids or a single one.
OrderedJson named(const char* action, const QString& name)
{
    OrderedJson frame = OrderedJson::object();
    frame["action"] = action;
    frame["name"] = JsonWriter::utf8(name);
    return frame;
}

OrderedJson namedWithClips(const char* action, const QString& name, const QStringList& clipIds)
{
    OrderedJson frame = named(action, name);
    frame["clip_ids"] = jsonStringList(clipIds);
    return frame;
}

OrderedJson namedWithClip(const char* action, const QString& name, const QString& clipId)
{
    OrderedJson frame = named(action, name);
    frame["clip_id"] = JsonWriter::utf8(clipId);
    return frame;
}

// Keyed by the engine's refusal code. Edits pass this table to worded, so a new code needs an
// entry here before it gets a sentence of its own.
const QHash<QString, QString>& editRefusals()
{
    static const QHash<QString, QString> codes{
        {QStringLiteral("name_taken"), QStringLiteral("That name is already used. Pick another name.")},
        {QStringLiteral("operator_readonly"), QStringLiteral("This playlist comes with Quorbel and can't be changed.")},
        {QStringLiteral("last_active_playlist"),
         QStringLiteral("It's the only playlist the mix is using. Choose another one first.")},
    };
    return codes;
}

// A refusal logged as "<what> refused", carrying the sentence for its code, else "Try again.".
EngineFailure worded(const EngineFailure& failure, const QString& what, const QHash<QString, QString>& codes = {})
{
    // Failures other than refusals pass through unlogged and with their own text, since the code
    // table only covers what the engine refused.
    if (!failure.isRefusal())
        return failure;
    AppLog::w(kPlaylistRequestsTag, what + QStringLiteral(" refused"), failure.details());
    const std::optional<QString> code = failure.refusalCode();
    // Both a missing code and an unlisted one end at kTryAgain: "name_taken" gets its own sentence
    // under the edit table, but not under the default empty table.
    return failure.withSentence(code ? codes.value(*code, FailureCopy::kTryAgain) : FailureCopy::kTryAgain);
}

// The texts of a list member; empty when absent or null.
EngineResult<QStringList> textListMember(const EngineFrame& reply, std::string_view key)
{
    JsonObjectReader reader = reply.reader();
    // Absence is settled before the required read, so a reply without the key is an empty list,
    // while a value that cannot be read as strings is a malformed reply.
    if (!reader.has(key))
        return QStringList();
    QStringList texts = reader.requiredStringList(key);
    if (reader.failed())
        return malformedReply(reader.error());
    return texts;
}

}  // namespace

QCoro::Task<EngineFrame> PlaylistRequests::request(OrderedJson frame, std::chrono::milliseconds timeout)
{
    return _link.sendRequest(std::move(frame), timeout);
}

QCoro::Task<EngineResult<void>> PlaylistRequests::edit(OrderedJson frame)
{
    // Only success or failure is kept, so the reply's content does not reach the callers of edit.
    EngineResult<void> done = co_await doneOf(request(std::move(frame)));
    if (!done.ok())
        co_return worded(done.error(), QStringLiteral("playlist mutation"), editRefusals());
    co_return done;
}

QCoro::Task<EngineResult<PlaylistEntries>> PlaylistRequests::listPlaylistsWithOrigin()
{
    OrderedJson frame = OrderedJson::object();
    frame["action"] = "list_playlists";
    // The status is left unchecked, so the parser also sees replies that report no success.
    const EngineResult<EngineFrame> reply = co_await replyOf(request(std::move(frame)));
    if (!reply.ok())
        co_return reply.error();
    co_return parsePlaylistsReply(reply->object());
}

QCoro::Task<EngineResult<QStringList>> PlaylistRequests::getActivePlaylists(QString collection)
{
    OrderedJson frame = OrderedJson::object();
    frame["action"] = "get_active_playlists";
    frame["collection"] = JsonWriter::utf8(collection);
    const EngineResult<EngineFrame> reply = co_await replyOf(request(std::move(frame)));
    if (!reply.ok())
        co_return reply.error();
    co_return textListMember(*reply, "playlist_names");
}

QCoro::Task<EngineResult<SetPlaylistsReply>> PlaylistRequests::setPlaylists(QStringList playlistNames, QString collection)
{
    OrderedJson frame = OrderedJson::object();
    frame["action"] = "set_playlists";
    frame["playlist_names"] = jsonStringList(playlistNames);
    frame["collection"] = JsonWriter::utf8(collection);
    // Waits up to 120,000 ms, two minutes instead of the default ten seconds. Here, unlike in the
    // two requests above, a reply without success becomes a failure.
    const EngineResult<EngineFrame> reply = co_await successOf(request(std::move(frame), kSetPlaylistsTimeout));
    // No code table is passed, so every engine refusal here reads as the general sentence; the
    // lane's name goes only into the log line.
    if (!reply.ok())
        co_return worded(reply.error(), QStringLiteral("set_playlists(") + collection + QStringLiteral(")"));
    auto decoded = SetPlaylistsReply::fromJson(reply->object());
    if (!decoded)
        co_return malformedReply(decoded.error());
    co_return std::move(decoded).value();
}

QCoro::Task<EngineResult<QStringList>> PlaylistRequests::getPlaylistClipIds(QString name)
{
    const EngineResult<EngineFrame> reply = co_await successOf(request(named("get_playlist_clip_ids", name)));
    if (!reply.ok())
        co_return reply.error();
    co_return textListMember(*reply, "clip_ids");
}

bool PlaylistRequests::sendGetPlaylistClipCounts()
{
    OrderedJson frame = OrderedJson::object();
    frame["action"] = "get_playlist_clip_counts";
    // The counts are not read here: PlaylistFeed subscribes to their reply shape and hands them to
    // the store.
    return _link.send(frame);
}

QCoro::Task<EngineResult<void>> PlaylistRequests::createPlaylist(QString name)
{
    // Not a coroutine itself: the frame is complete before edit takes it by value, so the returned
    // task holds no reference to name. The edits below work the same way.
    return edit(named("create_user_playlist", name));
}

QCoro::Task<EngineResult<void>> PlaylistRequests::renamePlaylist(QString name, QString newName)
{
    OrderedJson frame = named("rename_user_playlist", name);
    // The "name" member still identifies the playlist by its present name; the new one travels in
    // its own member.
    frame["new_name"] = JsonWriter::utf8(newName);
    return edit(std::move(frame));
}

QCoro::Task<EngineResult<void>> PlaylistRequests::deletePlaylist(QString name)
{
    return edit(named("delete_user_playlist", name));
}

QCoro::Task<EngineResult<void>> PlaylistRequests::reorderPlaylist(QString name, QStringList clipIds)
{
    return edit(namedWithClips("reorder_user_playlist", name, clipIds));
}

QCoro::Task<EngineResult<void>> PlaylistRequests::updatePlaylist(QString name, QStringList clipIds)
{
    return edit(namedWithClips("update_user_playlist", name, clipIds));
}

QCoro::Task<EngineResult<void>> PlaylistRequests::addClipToPlaylist(QString name, QString clipId)
{
    return edit(namedWithClip("add_clip_to_user_playlist", name, clipId));
}

QCoro::Task<EngineResult<void>> PlaylistRequests::removeClipFromPlaylist(QString name, QString clipId)
{
    return edit(namedWithClip("remove_clip_from_user_playlist", name, clipId));
}

QCoro::Task<EngineResult<void>> PlaylistRequests::createPlaylistSnapshot(QString name, QStringList clipIds)
{
    return edit(namedWithClips("create_user_playlist_snapshot", name, clipIds));
}

QCoro::Task<EngineResult<ThemedFill>> PlaylistRequests::addThemedClips(QString name, QString theme, QString mode,
                                                                       qint64 count, std::optional<QString> sourcePlaylist)
{
    OrderedJson frame = named("add_themed_clips_to_user_playlist", name);
    frame["theme"] = JsonWriter::utf8(theme);
    frame["mode"] = JsonWriter::utf8(mode);
    frame["count"] = count;
    if (sourcePlaylist && !sourcePlaylist->isEmpty())
        frame["source_playlist"] = JsonWriter::utf8(*sourcePlaylist);
    const EngineResult<EngineFrame> reply = co_await successOf(request(std::move(frame), kThemedTimeout));
    if (!reply.ok()) {
        // Split by hand instead of through worded, because a refusal here has one fixed sentence
        // whatever its code, while other failures keep theirs.
        if (!reply.error().isRefusal())
            co_return reply.error();
        AppLog::w(kPlaylistRequestsTag, QStringLiteral("add_themed_clips refused"), reply.error().details());
        co_return reply.error().withSentence(QStringLiteral("Couldn't add songs by theme."));
    }
    auto fill = ThemedFill::fromJson(reply->object());
    if (!fill)
        co_return malformedReply(fill.error());
    co_return std::move(fill).value();
}
