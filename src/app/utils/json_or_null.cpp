/*
 * Turns an optional into a JSON value, with JSON null standing for an empty one. Numbers and
 * booleans share one template, while text is first converted to UTF-8 and a held JSON value is
 * copied out.
 */
#include "utils/json_or_null.h"

#include <nlohmann/json.hpp>

namespace {

template <typename T>
OrderedJson valueOrNull(const std::optional<T>& value)
{
    if (!value)
        return nullptr;
    return *value;
}

}  // namespace

OrderedJson jsonOrNull(const std::optional<QString>& value)
{
    if (!value)
        return nullptr;
    return JsonWriter::utf8(*value);
}

OrderedJson jsonOrNull(const std::optional<double>& value)
{
    return valueOrNull(value);
}

OrderedJson jsonOrNull(const std::optional<qint64>& value)
{
    return valueOrNull(value);
}

OrderedJson jsonOrNull(const std::optional<bool>& value)
{
    return valueOrNull(value);
}

OrderedJson jsonOrNull(const std::optional<JsonValue>& value)
{
    // A present value that itself holds null gives the same result as none.
    if (!value)
        return nullptr;
    return value->get();
}
