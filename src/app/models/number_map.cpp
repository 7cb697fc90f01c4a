/*
 * Keeps the numeric members of a JSON object in the order they came, skips the others, and finds a
 * value by searching from the front.
 */
#include "models/number_map.h"

#include "utils/json_object_reader.h"

NumberMap NumberMap::fromJson(simdjson::dom::element json)
{
    NumberMap map;
    if (!json.is_object())
        return map;
    const simdjson::dom::object members = json.get_object().value_unsafe();
    for (const auto member : members) {
        if (member.value.is_number())
            map._entries.append({jsonQString(member.key), member.value.get_double().value_unsafe()});
    }
    return map;
}

std::optional<double> NumberMap::value(const QString& name) const
{
    for (const Entry& entry : _entries) {
        // The first match wins, and fromJson keeps duplicates: {"a": 1, "a": 2} gives 1 for "a".
        if (entry.first == name)
            return entry.second;
    }
    return std::nullopt;
}
