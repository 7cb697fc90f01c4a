#include "services/playlists/playlist_requests.h"
#include "utils/json_object_reader.h"

#include "services/playlists/playlists_reply.h"
#include "services/engine_link/web_socket_service.h"
#include "utils/argument_error.h"
#include "utils/format_error.h"
#include "utils/json_string_list.h"
#include "utils/json_type_names.h"
#include <simdjson.h>
#include <QCoroTask>
#include <nlohmann/json.hpp>

namespace {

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

// The texts of a list member; empty when absent, a format error when it is no list.
QStringList textListMember(const EngineFrame& reply, std::string_view key, const QString& action)
{
    const std::optional<simdjson::dom::element> value = reply.member(key);
    if (!value || value->is_null())
        return {};
    if (!value->is_array())
        throw FormatError(action + QStringLiteral(" `") + QString::fromLatin1(key.data(), qsizetype(key.size()))
                          + QStringLiteral("` is not a list (got ") + QString::fromLatin1(JsonTypeNames::of(*value).data(), qsizetype(JsonTypeNames::of(*value).size())) + QStringLiteral(")"));
    return reply.reader().optionalStringList(key).value_or(QStringList());
}

}  // namespace

QCoro::Task<EngineFrame> PlaylistRequests::request(OrderedJson frame, std::chrono::milliseconds timeout)
{
    return _link.sendRequest(std::move(frame), timeout);
}

QCoro::Task<PlaylistEntries> PlaylistRequests::listPlaylistsWithOrigin()
{
    OrderedJson frame = OrderedJson::object();
    frame["action"] = "list_playlists";
    QCoro::Task<EngineFrame> sending = request(std::move(frame));
    const EngineFrame reply = co_await std::move(sending);
    co_return parsePlaylistsReply(reply.object());
}

QCoro::Task<QStringList> PlaylistRequests::getActivePlaylists(QString collection)
{
    OrderedJson frame = OrderedJson::object();
    frame["action"] = "get_active_playlists";
    frame["collection"] = JsonWriter::utf8(collection);
    QCoro::Task<EngineFrame> sending = request(std::move(frame));
    const EngineFrame reply = co_await std::move(sending);
    co_return textListMember(reply, "playlist_names", QStringLiteral("get_active_playlists"));
}

QCoro::Task<EngineFrame> PlaylistRequests::setPlaylists(QStringList playlistNames, QString collection)
{
    OrderedJson frame = OrderedJson::object();
    frame["action"] = "set_playlists";
    frame["playlist_names"] = jsonStringList(playlistNames);
    frame["collection"] = JsonWriter::utf8(collection);
    return request(std::move(frame), kSetPlaylistsTimeout);
}

QCoro::Task<QStringList> PlaylistRequests::getPlaylistClipIds(QString name)
{
    QCoro::Task<EngineFrame> sending = request(named("get_playlist_clip_ids", name));
    const EngineFrame reply = co_await std::move(sending);
    if (reply.text("status") != QStringLiteral("success")) {
        const QString reason = reply.memberText("message").value_or(reply.memberText("status").value_or(QStringLiteral("null")));
        throw StateError(QStringLiteral("get_playlist_clip_ids failed for \"") + name + QStringLiteral("\": ") + reason);
    }
    co_return textListMember(reply, "clip_ids", QStringLiteral("get_playlist_clip_ids"));
}

bool PlaylistRequests::sendGetPlaylistClipCounts()
{
    OrderedJson frame = OrderedJson::object();
    frame["action"] = "get_playlist_clip_counts";
    return _link.send(frame);
}

QCoro::Task<EngineFrame> PlaylistRequests::requestCreatePlaylist(QString name)
{
    return request(named("create_user_playlist", name));
}

QCoro::Task<EngineFrame> PlaylistRequests::requestRenamePlaylist(QString name, QString newName)
{
    OrderedJson frame = named("rename_user_playlist", name);
    frame["new_name"] = JsonWriter::utf8(newName);
    return request(std::move(frame));
}

QCoro::Task<EngineFrame> PlaylistRequests::requestDeletePlaylist(QString name)
{
    return request(named("delete_user_playlist", name));
}

QCoro::Task<EngineFrame> PlaylistRequests::requestReorderPlaylist(QString name, QStringList clipIds)
{
    return request(namedWithClips("reorder_user_playlist", name, clipIds));
}

QCoro::Task<EngineFrame> PlaylistRequests::requestUpdatePlaylist(QString name, QStringList clipIds)
{
    return request(namedWithClips("update_user_playlist", name, clipIds));
}

QCoro::Task<EngineFrame> PlaylistRequests::requestAddClipToPlaylist(QString name, QString clipId)
{
    return request(namedWithClip("add_clip_to_user_playlist", name, clipId));
}

QCoro::Task<EngineFrame> PlaylistRequests::requestRemoveClipFromPlaylist(QString name, QString clipId)
{
    return request(namedWithClip("remove_clip_from_user_playlist", name, clipId));
}

QCoro::Task<EngineFrame> PlaylistRequests::requestCreatePlaylistSnapshot(QString name, QStringList clipIds)
{
    return request(namedWithClips("create_user_playlist_snapshot", name, clipIds));
}

QCoro::Task<EngineFrame> PlaylistRequests::requestAddThemedClips(QString name, QString theme, QString mode, qint64 count,
                                                                 std::optional<QString> sourcePlaylist)
{
    OrderedJson frame = named("add_themed_clips_to_user_playlist", name);
    frame["theme"] = JsonWriter::utf8(theme);
    frame["mode"] = JsonWriter::utf8(mode);
    frame["count"] = count;
    if (sourcePlaylist && !sourcePlaylist->isEmpty())
        frame["source_playlist"] = JsonWriter::utf8(*sourcePlaylist);
    return request(std::move(frame), kThemedTimeout);
}
