/*
 * Writes a field sort key as an object of field, direction and unknown, in that order; the
 * placement is written even when it is the default.
 */
#include "models/library_query/field_sort.h"

#include <nlohmann/json.hpp>

FieldSort::FieldSort(QString field, SortDirection direction, UnknownPlacement unknown)
    : _field(std::move(field))
    , _direction(direction)
    , _unknown(unknown)
{
}

OrderedJson FieldSort::toJson() const
{
    OrderedJson json = OrderedJson::object();
    json["field"] = JsonWriter::utf8(_field);
    json["direction"] = wireName(_direction);
    json["unknown"] = wireName(_unknown);
    return json;
}
