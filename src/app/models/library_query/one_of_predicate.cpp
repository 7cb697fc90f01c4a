/*
 * Checks that there is something to match, then writes the field, its accepted values in the order
 * given, and a fixed policy that excludes unknowns.
 */
#include "models/library_query/one_of_predicate.h"

#include "models/library_query/unknown_policy.h"

#include <nlohmann/json.hpp>

OneOfPredicate::OneOfPredicate(QString field, std::vector<Value> values)
    : _field(std::move(field))
    , _values(std::move(values))
{
    // Tests the member, because the parameter has already been moved from.
    if (_values.empty())
        refuse(QStringLiteral("one_of(") + _field + QStringLiteral(") requires a non-empty values list"));
}

OrderedJson OneOfPredicate::toJson() const
{
    OrderedJson values = OrderedJson::array();
    for (const Value& value : _values) {
        std::visit(
            [&values](const auto& item) {
                // Text must be converted to UTF-8 first; numbers go in with their own type, so the
                // integer 3 and the real 3.0 stay distinct kinds of JSON number.
                if constexpr (std::is_same_v<std::decay_t<decltype(item)>, QString>)
                    values.push_back(JsonWriter::utf8(item));
                else
                    values.push_back(item);
            },
            value);
    }
    OrderedJson json = OrderedJson::object();
    json["one_of"] = JsonWriter::utf8(_field);
    json["values"] = std::move(values);
    json["unknown"] = wireName(UnknownPolicy::exclude);
    return json;
}
