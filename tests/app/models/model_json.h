#pragma once

#include "utils/json_document.h"
#include "utils/json_value.h"
#include "utils/json_writer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace ModelJson {

// The parsed text; the decoders' elements live as long as the document.
inline JsonDocument parsed(std::string_view text)
{
    JsonDocument document = JsonDocument::parse(text);
    EXPECT_TRUE(document.ok()) << text;
    return document;
}

inline JsonDocument parsedJson(const OrderedJson& json)
{
    const std::string text = JsonWriter::compact(json);
    return parsed(std::string_view(text));
}

// A copy of `base` with the value at `pointer` replaced, or removed when
// `value` is none: one valid record turned into each broken variant.
inline OrderedJson changed(OrderedJson base, const std::string& pointer, const std::optional<OrderedJson>& value)
{
    const OrderedJson::json_pointer at(pointer);
    if (value) {
        base[at] = *value;
    } else {
        base[at.parent_pointer()].erase(at.back());
    }
    return base;
}

}  // namespace ModelJson
