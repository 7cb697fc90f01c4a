/*
 * Reads a JSON object into a list of name and number pairs, and finds a name by scanning that
 * list.
 */
#include "models/library_query/number_map.h"

#include <simdjson.h>

NumberMap NumberMap::fromJson(simdjson::dom::element json)
{
    JsonStringPool names;
    return fromJson(json, names);
}

NumberMap NumberMap::fromJson(simdjson::dom::element json, JsonStringPool& names)
{
    NumberMap map;
    if (!json.is_object())
        return map;
    // The unchecked reads rely on the type tests just before them. An integer counts as a number
    // too, so 3 is kept as 3.0.
    const simdjson::dom::object members = json.get_object().value_unsafe();
    map._entries.reserve(qsizetype(members.size()));
    for (const auto member : members) {
        if (member.value.is_number())
            map._entries.append({names.text(member.key), member.value.get_double().value_unsafe()});
    }
    return map;
}

// The first match wins: if a name came twice, both entries are kept but the earlier value is
// returned.
std::optional<double> NumberMap::value(const QString& name) const
{
    for (const Entry& entry : _entries) {
        if (entry.first == name)
            return entry.second;
    }
    return std::nullopt;
}
