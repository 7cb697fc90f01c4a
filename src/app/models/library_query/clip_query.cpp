/*
 * Checks a query's parts in the constructor and turns them into ordered JSON. copyWith works on a
 * copy of the parts and goes back through that constructor, so a changed query cannot skip the
 * checks. The JSON and text forms all come from one private toJson, which varies only in whether
 * the page is written.
 */
#include "models/library_query/clip_query.h"

#include "models/library_query/clip_query_error.h"
#include "models/library_query/rank_sort.h"
#include "utils/json_string_list.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

constexpr int kQueryVersion = 1;

}  // namespace

ClipQuery::ClipQuery(Parts parts)
    : _parts(std::move(parts))
{
    if (_parts.fields.isEmpty())
        throw ClipQueryError(QStringLiteral("unknown_band"), QStringLiteral("a query must name at least one projection band"));
    // Rank sorts are found by their dynamic type, so position does not matter: a rank sort in
    // first and in third place counts as two and is refused.
    const auto rankSorts = std::count_if(_parts.sort.cbegin(), _parts.sort.cend(), [](const QuerySortKeyPtr& key) {
        return dynamic_cast<const RankSort*>(key.get()) != nullptr;
    });
    if (rankSorts >= 2)
        throw ClipQueryError(QStringLiteral("multiple_rank_sorts"),
                             QStringLiteral("at most one rank sort per query; got ") + QString::number(rankSorts));
}

ClipQuery ClipQuery::copyWith(const Changes& changes) const
{
    Parts parts = _parts;
    if (changes.facets)
        parts.facets = *changes.facets;
    if (changes.fields)
        parts.fields = *changes.fields;
    // An empty optional means "keep the old page", so it cannot also mean "remove it". clearPage
    // does that, and it is applied after page so that it wins when both are set.
    if (changes.page)
        parts.page = changes.page;
    if (changes.clearPage)
        parts.page.reset();
    if (changes.scope)
        parts.scope = *changes.scope;
    return ClipQuery(std::move(parts));
}

OrderedJson ClipQuery::toJson() const
{
    return toJson(true);
}

OrderedJson ClipQuery::toJson(bool withPage) const
{
    OrderedJson json = OrderedJson::object();
    json["query_version"] = kQueryVersion;
    json["scope"] = _parts.scope.toJson();
    json["fields"] = jsonStringList(_parts.fields);
    // Absent parts leave their key out instead of writing null or an empty array.
    if (_parts.filters)
        json["filters"] = _parts.filters->toJson();
    if (!_parts.sort.empty()) {
        OrderedJson keys = OrderedJson::array();
        for (const QuerySortKeyPtr& key : _parts.sort)
            keys.push_back(key->toJson());
        json["sort"] = std::move(keys);
    }
    if (withPage && _parts.page)
        json["page"] = _parts.page->toJson();
    if (!_parts.facets.empty()) {
        OrderedJson facets = OrderedJson::array();
        for (const FacetRequest& facet : _parts.facets)
            facets.push_back(facet.toJson());
        json["facets"] = std::move(facets);
    }
    return json;
}

QString ClipQuery::toCanonicalJson() const
{
    return JsonWriter::compactText(toJson());
}

QString ClipQuery::toString() const
{
    return QStringLiteral("ClipQuery(") + toCanonicalJson() + QStringLiteral(")");
}

// Compared as text, so order counts: the same two sort keys swapped give another identity, while
// limit 50 at offset 0 and at offset 50 give the same one.
QString ClipQuery::identityJson() const
{
    return JsonWriter::compactText(toJson(false));
}
