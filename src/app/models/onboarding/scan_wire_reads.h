#pragma once

#include "models/clip/clip_id.h"
#include "utils/json_count.h"
#include "utils/json_object_reader.h"

#include <simdjson.h>

#include <cmath>
#include <optional>
#include <string_view>

// The lenient reads of the scan replies and pushes: a value of another type
// reads as absent (or zero for a count), never as an error, because the
// scan screens show what they can of a report rather than none of it.
namespace ScanWireReads {

using Object = simdjson::dom::object;

// Present and not null.
inline std::optional<simdjson::dom::element> valueOf(Object object, std::string_view key)
{
    simdjson::dom::element value;
    if (object.at_key(key).get(value) != simdjson::SUCCESS || value.is_null())
        return std::nullopt;
    return value;
}

// Present, null included.
inline bool hasKey(Object object, std::string_view key)
{
    simdjson::dom::element value;
    return object.at_key(key).get(value) == simdjson::SUCCESS;
}

// An integer, or a real truncated toward zero; none for anything else (see `jsonCountOf`).
inline std::optional<qint64> optionalCountOf(Object object, std::string_view key)
{
    const std::optional<simdjson::dom::element> value = valueOf(object, key);
    return value ? jsonCountOf(*value) : std::nullopt;
}

inline qint64 countOf(Object object, std::string_view key) { return optionalCountOf(object, key).value_or(0); }

inline std::optional<double> realOf(Object object, std::string_view key)
{
    const std::optional<simdjson::dom::element> value = valueOf(object, key);
    if (!value || !value->is_number())
        return std::nullopt;
    double real = 0;
    if (value->get_double().get(real) == simdjson::SUCCESS)
        return real;
    if (value->is_int64())
        return double(value->get_int64().value_unsafe());
    return double(value->get_uint64().value_unsafe());
}

inline bool flagOf(Object object, std::string_view key)
{
    const std::optional<simdjson::dom::element> value = valueOf(object, key);
    return value && value->is_bool() && value->get_bool().value_unsafe();
}

inline std::optional<QString> textOf(Object object, std::string_view key)
{
    const std::optional<simdjson::dom::element> value = valueOf(object, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return jsonQString(value->get_string().value_unsafe());
}

inline std::optional<QString> nonEmptyTextOf(Object object, std::string_view key)
{
    std::optional<QString> text = textOf(object, key);
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}

// "message" when the key is present, else "error_message"; non-empty text only.
inline std::optional<QString> failureMessageOf(Object object)
{
    return hasKey(object, "message") ? nonEmptyTextOf(object, "message") : nonEmptyTextOf(object, "error_message");
}

// The file name, else the clip id as a label, else a placeholder.
inline QString itemLabelOf(Object object)
{
    if (std::optional<QString> file = nonEmptyTextOf(object, "file"))
        return *file;
    return clipLabelOrPlaceholder(QString(), textOf(object, "clip_id").value_or(QString()));
}

}  // namespace ScanWireReads
