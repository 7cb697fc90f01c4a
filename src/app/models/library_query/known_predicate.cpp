/*
 * Writes an object with one key, "known", holding the field name.
 */
#include "models/library_query/known_predicate.h"

#include <nlohmann/json.hpp>

OrderedJson KnownPredicate::toJson() const
{
    OrderedJson json = OrderedJson::object();
    json["known"] = JsonWriter::utf8(_field);
    return json;
}
