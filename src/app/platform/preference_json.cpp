/*
 * Converts preference values to JSON for writing and parsed JSON elements back to preference
 * values, giving nothing for JSON that no preference type can hold.
 */
#include "platform/preference_json.h"

#include "utils/json_object_reader.h"

#include <simdjson.h>
#include <nlohmann/json.hpp>

using simdjson::dom::element_type;

OrderedJson preferenceJson(const PreferenceValue& value)
{
    return std::visit(
        [](const auto& held) -> OrderedJson {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, QString>) {
                return held.toStdString();
            } else if constexpr (std::is_same_v<T, QStringList>) {
                // Made an array explicitly, since a default JSON value is null and an empty list
                // would then not read back as a list.
                OrderedJson list = OrderedJson::array();
                for (const QString& entry : held)
                    list.push_back(entry.toStdString());
                return list;
            } else {
                return held;
            }
        },
        value);
}

std::optional<PreferenceValue> preferenceOf(simdjson::dom::element value)
{
    // The type picks the getter, which is what makes `value_unsafe` valid here. The number's
    // spelling matters: 1 reads as an integer, 1.0 as a double.
    switch (value.type()) {
    case element_type::STRING: return jsonQString(value.get_string().value_unsafe());
    case element_type::BOOL: return value.get_bool().value_unsafe();
    case element_type::INT64: return qint64(value.get_int64().value_unsafe());
    case element_type::DOUBLE: return value.get_double().value_unsafe();
    case element_type::ARRAY: {
        const simdjson::dom::array entries = value.get_array().value_unsafe();
        QStringList list;
        for (const simdjson::dom::element entry : entries) {
            // One entry that is not text rejects the whole list, so ["a", 1] gives nothing rather
            // than ["a"].
            if (!entry.is_string())
                return std::nullopt;
            list.append(jsonQString(entry.get_string().value_unsafe()));
        }
        return list;
    }
    // Null, objects and integers above the signed 64-bit range, such as 9223372036854775808, end
    // here.
    default: return std::nullopt;
    }
}
