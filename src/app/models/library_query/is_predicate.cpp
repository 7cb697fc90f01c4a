/*
 * Writes the flag test as an object: the field name under "is", then the wanted value and the
 * policy for unknowns.
 */
#include "models/library_query/is_predicate.h"

#include <nlohmann/json.hpp>

IsPredicate::IsPredicate(QString field, bool value, UnknownPolicy unknown)
    : _field(std::move(field))
    , _value(value)
    , _unknown(unknown)
{
}

OrderedJson IsPredicate::toJson() const
{
    OrderedJson json = OrderedJson::object();
    json["is"] = JsonWriter::utf8(_field);
    json["value"] = _value;
    json["unknown"] = wireName(_unknown);
    return json;
}
