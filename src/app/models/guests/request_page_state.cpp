/*
 * Builds the lanes of the request page, either from one reply's sections or from separate lists.
 * The helpers turn a member that is absent, null or of the wrong kind into none or an empty list,
 * so the lane builders need no error path. Each lane indexes its clip directory once, then makes
 * its songs in the order of the ids, without removing duplicates. The JSON elements are views into
 * the parsed reply, which must stay alive during the call.
 */
#include "models/guests/request_page_state.h"

#include "models/engine/request_status.h"
#include "utils/json_object_reader.h"

#include <QHash>
#include <QSet>
#include <simdjson.h>

namespace {

// A member that is present and not null.
std::optional<simdjson::dom::element> pageMemberOf(simdjson::dom::object object, std::string_view key)
{
    simdjson::dom::element value;
    if (object.at_key(key).get(value) != simdjson::SUCCESS || value.is_null())
        return std::nullopt;
    return value;
}

std::optional<simdjson::dom::object> pageObjectOf(simdjson::dom::object object, std::string_view key)
{
    const std::optional<simdjson::dom::element> value = pageMemberOf(object, key);
    if (!value || !value->is_object())
        return std::nullopt;
    return value->get_object().value_unsafe();
}

QStringList pageTextsOf(std::optional<simdjson::dom::object> section, std::string_view key)
{
    QStringList texts;
    if (!section)
        return texts;
    const std::optional<simdjson::dom::element> value = pageMemberOf(*section, key);
    if (!value || !value->is_array())
        return texts;
    const simdjson::dom::array items = value->get_array().value_unsafe();
    for (simdjson::dom::element item : items) {
        // Other items are passed over one by one: ["a", 3, "b"] gives a and b.
        if (item.is_string())
            texts.append(QString::fromUtf8(item.get_string().value_unsafe().data()));
    }
    return texts;
}

// True unless the section's "pool_loaded" is exactly false.
bool pagePoolLoaded(std::optional<simdjson::dom::object> section)
{
    if (!section)
        return true;
    const std::optional<simdjson::dom::element> value = pageMemberOf(*section, "pool_loaded");
    return !(value && value->is_bool() && !value->get_bool().value());
}

// A lane's clip directory keyed by clip id, read once: a lane of tens of
// thousands of songs then finds each entry without walking the object.
// The first entry of an id counts, as a lookup by key would find it.
using PageDirectory = QHash<QString, simdjson::dom::element>;

PageDirectory pageDirectoryOf(std::optional<simdjson::dom::object> directory)
{
    PageDirectory entries;
    if (!directory)
        return entries;
    for (const simdjson::dom::key_value_pair field : *directory) {
        const QString clipId = QString::fromUtf8(field.key.data(), qsizetype(field.key.size()));
        // QHash::insert replaces an existing value, so without this test the last entry of an id
        // would win.
        if (!entries.contains(clipId))
            entries.insert(clipId, field.value);
    }
    return entries;
}

// Makes the song from its directory entry and falls back to the bare id when that fails. The
// fallback keeps the played flag but carries no status.
ClipItem pageSongOf(const QString& clipId, const PageDirectory& directory, bool played,
                    std::optional<RequestStatus> status = std::nullopt)
{
    std::optional<simdjson::dom::element> entry;
    // An id with no entry, or one that is no object, goes on with none.
    if (const auto found = directory.constFind(clipId); found != directory.constEnd() && found->is_object())
        entry = *found;
    auto song = ClipItem::fromDirectoryEntry(clipId, entry, played, std::move(status));
    return song ? std::move(song).value() : ClipItem::fromClipId(clipId, played);
}

}  // namespace

// Reads the requests for their ids and statuses before it makes any song. That order matters,
// since an id in "clip_ids" is available only if no request names it.
RequestLane RequestLane::fromSection(std::optional<simdjson::dom::object> section, bool mainLane)
{
    RequestLane lane;
    const PageDirectory directory = pageDirectoryOf(section ? pageObjectOf(*section, "clip_directory") : std::nullopt);
    const QStringList played = mainLane ? pageTextsOf(section, "played_ids") : QStringList();
    const QSet<QString> playedIds(played.begin(), played.end());
    QStringList requestedIds;
    QHash<QString, RequestStatus> statuses;
    if (section) {
        if (const std::optional<simdjson::dom::element> requests = pageMemberOf(*section, "requests");
            requests && requests->is_array()) {
            const simdjson::dom::array items = requests->get_array().value_unsafe();
            for (simdjson::dom::element item : items) {
                if (!item.is_object())
                    continue;
                const std::optional<simdjson::dom::element> clipId = pageMemberOf(item.get_object().value_unsafe(), "clip_id");
                if (!clipId || !clipId->is_string())
                    continue;
                const QString id = QString::fromUtf8(clipId->get_string().value_unsafe().data());
                requestedIds.append(id);
                // The id is already listed, so an unreadable status costs the status and not the
                // song. Both tests are needed: no decode error, and a value inside. If two
                // requests name one id, the later readable status replaces the earlier, and both
                // songs show it.
                if (auto status = RequestStatus::fromJson(item); status && status->has_value())
                    statuses.insert(id, **status);
            }
        }
    }
    const QSet<QString> requested(requestedIds.begin(), requestedIds.end());
    for (const QString& id : pageTextsOf(section, "clip_ids")) {
        if (!requested.contains(id))
            lane.available.append(pageSongOf(id, directory, playedIds.contains(id)));
    }
    // Requested songs follow the order of the requests and need not appear in "clip_ids".
    for (const QString& id : requestedIds) {
        const auto status = statuses.constFind(id);
        lane.requested.append(pageSongOf(id, directory, playedIds.contains(id),
                                         status != statuses.constEnd() ? std::optional(*status) : std::nullopt));
    }
    lane.poolLoaded = pagePoolLoaded(section);
    return lane;
}

// Membership and order come from `clipIds` alone. With clipIds a, b and requestedIds b, c, song a
// is available, b is requested and c is left out, whereas fromSection lists every id that a
// request names.
RequestLane RequestLane::fromCollection(const QStringList& clipIds, const QStringList& requestedIds,
                                        const QStringList& playedIds, std::optional<simdjson::dom::object> directory,
                                        bool poolLoaded)
{
    RequestLane lane;
    const PageDirectory entries = pageDirectoryOf(directory);
    const QSet<QString> requested(requestedIds.begin(), requestedIds.end());
    const QSet<QString> played(playedIds.begin(), playedIds.end());
    for (const QString& id : clipIds) {
        ClipItem song = pageSongOf(id, entries, played.contains(id));
        (requested.contains(id) ? lane.requested : lane.available).append(std::move(song));
    }
    lane.poolLoaded = poolLoaded;
    return lane;
}

RequestPageState RequestPageState::fromReply(simdjson::dom::object reply)
{
    return RequestPageState{RequestLane::fromSection(pageObjectOf(reply, "main"), true),
                       RequestLane::fromSection(pageObjectOf(reply, "vocals"), false)};
}
