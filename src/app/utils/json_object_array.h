#pragma once

#include "utils/decode_error.h"
#include "utils/json_object_reader.h"
#include "utils/json_type_names.h"

#include <QList>

#include <string>
#include <string_view>
#include <utility>

// The path of one element of the array under `key`: "words[3]".
[[nodiscard]] std::string arrayElementPath(std::string_view key, std::size_t index);

// Fails `reader` with the error of a record nested under `parentKey`, so the
// message names the full path ("main_vocal_lines[2].text"). Nested decoders
// report paths relative to their own object; the prefix is only built when a
// decode fails, which keeps the success path free of string work.
template <typename Reader>
void failNested(Reader& reader, const std::string& parentKey, const DecodeError& inner)
{
    reader.fail(inner.code, inner.field.empty() ? parentKey : parentKey + "." + inner.field, inner.detail);
}

enum class NonObjectElements { Fail, Skip };

// Decodes the elements of `array` (a `simdjson::dom::array`, the value of `key`) in order with
// `decode(simdjson::dom::element) -> Expected<T, DecodeError>` and hands each
// decoded value to `keep`. The first element that `decode` refuses, or that is
// not an object when `nonObjects` is `Fail`, fails `reader` (a
// `JsonObjectReader` or a `JsonOnePassReader`) with that element's path and
// ends the walk: the result is then false. Paths count from `firstIndex`,
// for an `array` that is a slice of a longer one.
template <typename Reader, typename Decode, typename Array, typename Keep>
bool decodeEachObject(Reader& reader, std::string_view key, const Array& array, Decode&& decode, Keep&& keep,
                      NonObjectElements nonObjects = NonObjectElements::Fail, std::size_t firstIndex = 0)
{
    std::size_t index = firstIndex;
    for (const auto item : array) {
        if (!item.is_object()) {
            if (nonObjects == NonObjectElements::Fail) {
                reader.fail(DecodeError::Code::WrongType, arrayElementPath(key, index),
                            "expected object, got " + std::string(JsonTypeNames::of(item)));
                return false;
            }
        } else {
            auto decoded = decode(item);
            if (!decoded.ok()) {
                failNested(reader, arrayElementPath(key, index), decoded.error());
                return false;
            }
            keep(std::move(decoded).value());
        }
        ++index;
    }
    return true;
}

// `decodeEachObject` into a list; a failure gives an empty list.
template <typename T, typename Reader, typename Decode, typename Array>
QList<T> decodeObjectArray(Reader& reader, std::string_view key, const Array& array,
                           Decode&& decode, NonObjectElements nonObjects = NonObjectElements::Fail)
{
    QList<T> items;
    items.reserve(qsizetype(array.size()));
    const auto keep = [&items](T&& item) { items.append(std::move(item)); };
    if (!decodeEachObject(reader, key, array, std::forward<Decode>(decode), keep, nonObjects))
        return {};
    return items;
}
