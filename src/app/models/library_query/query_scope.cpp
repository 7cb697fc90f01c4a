/*
 * Builds the three kinds of scope through factories that check their input before calling the
 * private constructor, which checks nothing itself. toJson then writes the kind and whichever of
 * the other parts are set.
 */
#include "models/library_query/query_scope.h"

#include "models/library_query/clip_query_error.h"
#include "utils/json_string_list.h"

#include <nlohmann/json.hpp>

namespace {

const QString kInvalidScope = QStringLiteral("invalid_scope");

// Refuses the whole list at the first empty id. An empty list passes, which suits exclusions; the
// label only tells the message which list was at fault.
QStringList checkedIds(const QStringList& ids, const QString& label)
{
    for (const QString& id : ids) {
        if (id.isEmpty())
            throw ClipQueryError(kInvalidScope, label + QStringLiteral(" must be non-empty strings"));
    }
    return ids;
}

}  // namespace

QueryScope::QueryScope(QString kind, std::optional<QString> name, QStringList clipIds, QStringList excludeClipIds)
    : _kind(std::move(kind))
    , _name(std::move(name))
    , _clipIds(std::move(clipIds))
    , _excludeClipIds(std::move(excludeClipIds))
{
}

QueryScope QueryScope::catalog(const QStringList& excludeClipIds)
{
    return QueryScope(kCatalog, std::nullopt, {}, checkedIds(excludeClipIds, QStringLiteral("exclude_clip_ids")));
}

QueryScope QueryScope::playlist(const QString& name, const QStringList& excludeClipIds)
{
    // Trimmed for the test only: a name of two spaces is refused, while " Mix " is kept with its
    // spaces.
    if (name.trimmed().isEmpty())
        throw ClipQueryError(kInvalidScope, QStringLiteral("scope kind 'playlist' requires a non-empty name"));
    return QueryScope(kPlaylist, name, {}, checkedIds(excludeClipIds, QStringLiteral("exclude_clip_ids")));
}

QueryScope QueryScope::clipIds(const QStringList& ids)
{
    // Must be tested here, since checkedIds accepts an empty list and toJson would then leave out
    // "clip_ids", giving a scope that names no songs.
    if (ids.isEmpty())
        throw ClipQueryError(kInvalidScope, QStringLiteral("scope kind 'clip_ids' requires a non-empty clip_ids list"));
    return QueryScope(kClipIds, std::nullopt, checkedIds(ids, QStringLiteral("clip_ids")), {});
}

// Replaces the old exclusions and does not add to them: a scope leaving out a, called with b,
// leaves out only b, and an empty list clears them.
QueryScope QueryScope::withExcludedClipIds(const QStringList& ids) const
{
    return QueryScope(_kind, _name, _clipIds, checkedIds(ids, QStringLiteral("exclude")));
}

OrderedJson QueryScope::toJson() const
{
    OrderedJson json = OrderedJson::object();
    json["kind"] = JsonWriter::utf8(_kind);
    if (_name)
        json["name"] = JsonWriter::utf8(*_name);
    if (!_clipIds.isEmpty())
        json["clip_ids"] = jsonStringList(_clipIds);
    if (!_excludeClipIds.isEmpty())
        json["exclude_clip_ids"] = jsonStringList(_excludeClipIds);
    return json;
}
