#pragma once

#include "utils/decode_error.h"
#include "utils/json_count.h"
#include "utils/json_type_names.h"

#include <simdjson.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Strict reads of one JSON object, for the records a long reply holds by the
// thousand. The decoder lists the keys it reads, in a list that outlives the
// reader; one pass over the object's members finds each of them (the first of
// a repeated key), and a read then takes its value by the key's position in
// the list instead of searching the object. The reads keep
// `JsonObjectReader`'s rules: a failed `required…` read records the first
// error, naming the key, and gives an empty value; null is absent; a JSON
// integer and a real stay apart.
template <std::size_t KeyCount>
class JsonOnePassReader final {
public:
    static_assert(KeyCount > 0 && KeyCount <= 64);
    using Keys = std::array<std::string_view, KeyCount>;

    JsonOnePassReader(simdjson::dom::object object, const Keys& keys)
        : _keys(keys)
    {
        // Keys listed in the order the engine writes them match at the first
        // comparison; others cost a walk of the list.
        std::size_t expected = 0;
        for (const simdjson::dom::key_value_pair member : object) {
            const std::size_t at
                = expected < KeyCount && _keys[expected] == member.key ? expected : positionOf(member.key);
            if (at == KeyCount || isPresent(at))
                continue;
            _values[at] = member.value;
            _present |= std::uint64_t(1) << at;
            expected = at + 1;
        }
    }

    [[nodiscard]] bool failed() const { return _error.has_value(); }
    [[nodiscard]] const DecodeError& error() const { return *_error; }

    void fail(DecodeError::Code code, std::string_view path, std::string detail = {})
    {
        if (!_error)
            _error = DecodeError{code, std::string(path), std::move(detail)};
    }

    std::string_view requiredStringView(std::size_t key)
    {
        return requiredAs<std::string_view>(key, JsonTypeNames::kString, [](auto value) { return value.get_string(); });
    }

    double requiredNumber(std::size_t key)
    {
        // `get_double` takes integers too.
        return requiredAs<double>(key, kNumber, [](auto value) { return value.get_double(); });
    }

    qint64 requiredWholeNumber(std::size_t key)
    {
        const auto value = required(key);
        return value ? wholeNumberOf(key, *value).value_or(0) : 0;
    }

    bool requiredBool(std::size_t key)
    {
        return requiredAs<bool>(key, JsonTypeNames::kBoolean, [](auto value) { return value.get_bool(); });
    }

    simdjson::dom::array requiredArray(std::size_t key)
    {
        return requiredAs<simdjson::dom::array>(key, JsonTypeNames::kArray,
                                                [](auto value) { return value.get_array(); });
    }

    // Absent or null give no value; a present value of another type fails.
    std::optional<std::string_view> strictOptionalStringView(std::size_t key)
    {
        return presentAs<std::string_view>(key, JsonTypeNames::kString, [](auto value) { return value.get_string(); });
    }

    std::optional<double> strictOptionalNumber(std::size_t key)
    {
        return presentAs<double>(key, kNumber, [](auto value) { return value.get_double(); });
    }

    std::optional<qint64> strictOptionalWholeNumber(std::size_t key)
    {
        const auto value = present(key);
        return value ? wholeNumberOf(key, *value) : std::nullopt;
    }

    std::optional<simdjson::dom::array> strictOptionalArray(std::size_t key)
    {
        return presentAs<simdjson::dom::array>(key, JsonTypeNames::kArray,
                                               [](auto value) { return value.get_array(); });
    }

    // The element itself, which is what nested decoders take.
    std::optional<simdjson::dom::element> strictOptionalObject(std::size_t key)
    {
        const auto value = present(key);
        if (value && !value->is_object()) {
            failWrongType(key, *value, JsonTypeNames::kObject);
            return std::nullopt;
        }
        return value;
    }

private:
    static constexpr std::string_view kNumber = "number";

    [[nodiscard]] std::size_t positionOf(std::string_view key) const
    {
        std::size_t at = 0;
        while (at < KeyCount && _keys[at] != key)
            ++at;
        return at;
    }

    [[nodiscard]] bool isPresent(std::size_t key) const { return (_present >> key & 1) != 0; }

    [[nodiscard]] std::optional<simdjson::dom::element> present(std::size_t key) const
    {
        if (!isPresent(key) || _values[key].is_null())
            return std::nullopt;
        return _values[key];
    }

    std::optional<simdjson::dom::element> required(std::size_t key)
    {
        const auto value = present(key);
        if (!value)
            fail(DecodeError::Code::Missing, _keys[key]);
        return value;
    }

    // The value `get` reads from a present value, or empty, the read having
    // failed with the key missing or the value of another type.
    template <typename T, typename Get>
    T requiredAs(std::size_t key, std::string_view expected, Get get)
    {
        const auto value = required(key);
        return value ? presentAs<T>(key, *value, expected, get).value_or(T{}) : T{};
    }

    template <typename T, typename Get>
    std::optional<T> presentAs(std::size_t key, std::string_view expected, Get get)
    {
        const auto value = present(key);
        return value ? presentAs<T>(key, *value, expected, get) : std::nullopt;
    }

    template <typename T, typename Get>
    std::optional<T> presentAs(std::size_t key, simdjson::dom::element value, std::string_view expected, Get get)
    {
        T read{};
        if (get(value).get(read) == simdjson::SUCCESS)
            return read;
        failWrongType(key, value, expected);
        return std::nullopt;
    }

    void failWrongType(std::size_t key, simdjson::dom::element value, std::string_view expected)
    {
        fail(DecodeError::Code::WrongType, _keys[key],
             "expected " + std::string(expected) + ", got " + std::string(JsonTypeNames::of(value)));
    }

    std::optional<qint64> wholeNumberOf(std::size_t key, simdjson::dom::element value)
    {
        if (!value.is_number()) {
            failWrongType(key, value, kNumber);
            return std::nullopt;
        }
        const std::optional<qint64> whole = jsonCountOf(value);
        if (!whole)
            fail(DecodeError::Code::InvalidValue, _keys[key], "out of range");
        return whole;
    }

    const Keys& _keys;
    std::array<simdjson::dom::element, KeyCount> _values{};
    std::uint64_t _present = 0;
    std::optional<DecodeError> _error;
};
