/*
 * Looks up members of one parsed object and converts them, each read going through `field`, which
 * moves a cursor over the members. Required and strict reads share `requireTyped` and
 * `presentTyped`, which check the type before the unchecked getter runs and report problems
 * through `fail`. Optional reads skip the error and just give no value. Objects, arrays and string
 * views returned here point into the parsed document, so they must not outlive it.
 */
#include "utils/json_object_reader.h"

#include "utils/json_count.h"
#include "utils/json_type_names.h"
#include "utils/utf8_text.h"

#include <cmath>
#include <new>
#include <type_traits>
#include <simdjson.h>

using simdjson::dom::element;
using simdjson::dom::element_type;

namespace {

// The parser stores integers above the int64 maximum as UINT64, so both types count as integers.
bool isInteger(element value)
{
    return value.type() == element_type::INT64 || value.type() == element_type::UINT64;
}

bool isNumber(element value)
{
    return isInteger(value) || value.type() == element_type::DOUBLE;
}

qint64 integerOf(element value)
{
    // Clamps instead of wrapping: 9223372036854775808 gives 9223372036854775807.
    if (value.type() == element_type::UINT64) {
        const uint64_t big = value.get_uint64().value_unsafe();
        return big > uint64_t(INT64_MAX) ? INT64_MAX : qint64(big);
    }
    return value.get_int64().value_unsafe();
}

bool isString(element value)
{
    return value.is_string();
}

std::string_view stringOf(element value)
{
    return value.get_string().value_unsafe();
}

// Call only when `isNumber` holds, as the last line takes anything else for an int64. Integers
// beyond 2^53 may round to a neighbouring double.
double numberOf(element value)
{
    if (value.type() == element_type::DOUBLE)
        return value.get_double().value_unsafe();
    if (value.type() == element_type::UINT64)
        return double(value.get_uint64().value_unsafe());
    return double(value.get_int64().value_unsafe());
}

// Callers check `isNumber` first, so an empty result here means a real that is out of range or not
// finite.
std::optional<qint64> truncatedWholeNumber(element value)
{
    return jsonCountOf(value);
}

}  // namespace

QString jsonQString(std::string_view utf8)
{
    return Utf8Text::toQString(utf8);
}

// `next` is the member after the last hit, or `end` when that hit was the last member.
struct JsonObjectReader::Cursor {
    simdjson::dom::object object;
    simdjson::dom::object::iterator next;
    simdjson::dom::object::iterator end;
};

JsonObjectReader::JsonObjectReader(simdjson::dom::object object, std::string path)
    : _path(std::move(path))
{
    // Copies of the reader copy these bytes, which is sound only while the
    // parser's values stay plain data.
    static_assert(std::is_trivially_copyable_v<Cursor> && std::is_trivially_destructible_v<Cursor>);
    // The cursor is built in the reader's raw bytes, so a parser type that outgrows them must stop
    // the build. Being trivially destructible, it needs no destructor call.
    static_assert(sizeof(Cursor) <= sizeof(_cursor) && alignof(Cursor) <= 8);
    new (_cursor) Cursor{object, object.begin(), object.end()};
}

// The bytes are mutable, so even const reads move the cursor. One reader must therefore not be
// used from two threads at once.
JsonObjectReader::Cursor& JsonObjectReader::cursor() const
{
    return *std::launder(reinterpret_cast<Cursor*>(_cursor));
}

simdjson::dom::object JsonObjectReader::object() const
{
    return cursor().object;
}

Expected<JsonObjectReader, DecodeError> JsonObjectReader::of(element value, std::string path)
{
    // An empty path stands for the top-level value, which the error names "(root)".
    if (value.type() != element_type::OBJECT)
        return DecodeError{DecodeError::Code::WrongType, path.empty() ? std::string("(root)") : path,
                           "expected object, got " + std::string(JsonTypeNames::of(value))};
    return JsonObjectReader(value.get_object().value_unsafe(), std::move(path));
}

// With the path "lines[2]" the key "text" gives "lines[2].text"; without a path the key stands
// alone.
std::string JsonObjectReader::fieldPath(std::string_view key) const
{
    if (_path.empty())
        return std::string(key);
    std::string full = _path;
    full += '.';
    full += key;
    return full;
}

std::optional<element> JsonObjectReader::field(std::string_view key) const
{
    // Decoders mostly read keys in the order the engine writes them, so a
    // lookup starts just after the previous hit and wraps around: reading an
    // object in wire order costs one key comparison per field instead of a
    // scan from the first member each time.
    Cursor& at = cursor();
    // Searches [from, to) and moves the cursor only on a hit, so a missing key leaves the next
    // lookup's start unchanged.
    const auto search = [&at, key](simdjson::dom::object::iterator from,
                                   simdjson::dom::object::iterator to) -> std::optional<element> {
        for (auto member = from; member != to; ++member) {
            if (member.key_equals(key)) {
                at.next = member;
                ++at.next;
                return member.value();
            }
        }
        return std::nullopt;
    };
    // With members a, b, c and the cursor at b, looking up a tries b and c first, then wraps to a
    // and leaves the cursor at b. An absent key costs one full round. If a key is repeated, the
    // first match from the cursor on wins.
    const auto start = at.next;
    if (auto value = search(start, at.end))
        return value;
    return search(at.object.begin(), start);
}

// A hit moves the cursor past the key, so reading the same key next goes round the whole object.
bool JsonObjectReader::contains(std::string_view key) const
{
    return field(key).has_value();
}

bool JsonObjectReader::has(std::string_view key) const
{
    const auto value = field(key);
    return value && !value->is_null();
}

void JsonObjectReader::fail(DecodeError::Code code, std::string_view key, std::string detail)
{
    // Only the first error is kept: reads after a failure go on with empty values, and their
    // errors would hide the cause.
    if (!_error)
        _error = DecodeError{code, fieldPath(key), std::move(detail)};
}

void JsonObjectReader::failWrongType(std::string_view key, element found, std::string_view expected)
{
    fail(DecodeError::Code::WrongType, key,
         "expected " + std::string(expected) + ", got " + std::string(JsonTypeNames::of(found)));
}

// Null is reported as missing, the same as an absent key, and not as a wrong type.
std::optional<element> JsonObjectReader::requireField(std::string_view key)
{
    const auto value = field(key);
    if (!value || value->is_null()) {
        fail(DecodeError::Code::Missing, key);
        return std::nullopt;
    }
    return value;
}

// On failure this returns `T{}`: zero, false, an empty view and so on. That can equal a real
// value, so only `failed()` tells them apart. `accepts` must run before `extract`, because the
// extractors use getters that skip the type check.
template <typename T, typename Accepts, typename Extract>
T JsonObjectReader::requireTyped(std::string_view key, std::string_view expected, Accepts accepts, Extract extract)
{
    const auto value = requireField(key);
    if (!value)
        return T{};
    if (!accepts(*value)) {
        failWrongType(key, *value, expected);
        return T{};
    }
    return extract(*value);
}

// An empty result has two meanings: absent or null, with no error recorded, or a wrong type, with
// one. The caller tells them apart by `failed()`.
template <typename T, typename Accepts, typename Extract>
std::optional<T> JsonObjectReader::presentTyped(std::string_view key, std::string_view expected, Accepts accepts,
                                                Extract extract)
{
    const auto value = field(key);
    if (!value || value->is_null())
        return std::nullopt;
    if (!accepts(*value)) {
        failWrongType(key, *value, expected);
        return std::nullopt;
    }
    return extract(*value);
}

// The view points into the document's own string storage; `requiredString` and `requiredUtf8`
// build on it and return copies.
std::string_view JsonObjectReader::requiredStringView(std::string_view key)
{
    return requireTyped<std::string_view>(key, JsonTypeNames::kString, isString, stringOf);
}

QString JsonObjectReader::requiredString(std::string_view key)
{
    return jsonQString(requiredStringView(key));
}

std::string JsonObjectReader::requiredUtf8(std::string_view key)
{
    return std::string(requiredStringView(key));
}

// A real such as 12.0 fails as a wrong type, while an integer above the int64 range is clamped to
// its maximum.
qint64 JsonObjectReader::requiredInt(std::string_view key)
{
    return requireTyped<qint64>(key, JsonTypeNames::kInteger, isInteger, integerOf);
}

double JsonObjectReader::requiredNumber(std::string_view key)
{
    return requireTyped<double>(key, "number", isNumber, numberOf);
}

qint64 JsonObjectReader::requiredWholeNumber(std::string_view key)
{
    // The optional type lets an out-of-range real pass through as empty. A missing or mistyped key
    // gives the same empty value, so `failed()` has to be checked before it is read as out of
    // range.
    const auto whole = requireTyped<std::optional<qint64>>(
        key, "number", isNumber, [](element v) { return std::optional<qint64>(truncatedWholeNumber(v)); });
    if (failed())
        return 0;
    if (!whole) {
        fail(DecodeError::Code::InvalidValue, key, "out of range");
        return 0;
    }
    return *whole;
}

bool JsonObjectReader::requiredBool(std::string_view key)
{
    return requireTyped<bool>(
        key, JsonTypeNames::kBoolean, [](element v) { return v.is_bool(); },
        [](element v) { return v.get_bool().value_unsafe(); });
}

// After a failure the returned object belongs to no document, so check `failed()` before walking
// it.
simdjson::dom::object JsonObjectReader::requiredObject(std::string_view key)
{
    return requireTyped<simdjson::dom::object>(
        key, JsonTypeNames::kObject, [](element v) { return v.is_object(); },
        [](element v) { return simdjson::dom::object(v.get_object().value_unsafe()); });
}

simdjson::dom::array JsonObjectReader::requiredArray(std::string_view key)
{
    return requireTyped<simdjson::dom::array>(
        key, JsonTypeNames::kArray, [](element v) { return v.is_array(); },
        [](element v) { return simdjson::dom::array(v.get_array().value_unsafe()); });
}

QStringList JsonObjectReader::requiredStringList(std::string_view key)
{
    const auto array = requiredArray(key);
    // Also true for an error from an earlier read; either way the array is not touched.
    if (failed())
        return {};
    QStringList list;
    list.reserve(qsizetype(array.size()));
    std::size_t index = 0;
    for (element item : array) {
        if (!item.is_string()) {
            // The index goes into the key, so a bad fourth element of "tags" is named "tags[3]"
            // under this reader's path. One such element discards the whole list.
            failWrongType(std::string(key) + "[" + std::to_string(index) + "]", item, JsonTypeNames::kString);
            return {};
        }
        list.append(jsonQString(item.get_string().value_unsafe()));
        ++index;
    }
    return list;
}

// A value of another type gives none and records no error, unlike `nullableString`.
std::optional<QString> JsonObjectReader::optionalString(std::string_view key) const
{
    const auto value = field(key);
    if (!value || !value->is_string())
        return std::nullopt;
    return jsonQString(value->get_string().value_unsafe());
}

std::optional<std::string_view> JsonObjectReader::strictOptionalStringView(std::string_view key)
{
    return presentTyped<std::string_view>(key, JsonTypeNames::kString, isString, stringOf);
}

std::optional<QString> JsonObjectReader::nullableString(std::string_view key)
{
    const auto text = strictOptionalStringView(key);
    return text ? std::optional(jsonQString(*text)) : std::nullopt;
}

std::optional<qint64> JsonObjectReader::optionalInt(std::string_view key) const
{
    const auto value = field(key);
    if (!value || !isInteger(*value))
        return std::nullopt;
    return integerOf(*value);
}

std::optional<double> JsonObjectReader::optionalNumber(std::string_view key) const
{
    const auto value = field(key);
    if (!value || !isNumber(*value))
        return std::nullopt;
    return numberOf(*value);
}

// None can mean absent, not a number, or a real out of range; no error is recorded for any of
// them.
std::optional<qint64> JsonObjectReader::optionalWholeNumber(std::string_view key) const
{
    const auto value = field(key);
    if (!value || !isNumber(*value))
        return std::nullopt;
    return truncatedWholeNumber(*value);
}

std::optional<bool> JsonObjectReader::optionalBool(std::string_view key) const
{
    const auto value = field(key);
    if (!value || !value->is_bool())
        return std::nullopt;
    return value->get_bool().value_unsafe();
}

std::optional<simdjson::dom::object> JsonObjectReader::optionalObject(std::string_view key) const
{
    const auto value = field(key);
    if (!value || !value->is_object())
        return std::nullopt;
    return value->get_object().value_unsafe();
}

std::optional<simdjson::dom::array> JsonObjectReader::optionalArray(std::string_view key) const
{
    const auto value = field(key);
    if (!value || !value->is_array())
        return std::nullopt;
    return value->get_array().value_unsafe();
}

// Elements that are not strings are dropped, so positions can shift: ["a", 1, "b"] gives "a", "b".
std::optional<QStringList> JsonObjectReader::optionalStringList(std::string_view key) const
{
    const auto array = optionalArray(key);
    if (!array)
        return std::nullopt;
    QStringList list;
    for (element item : *array) {
        if (item.is_string())
            list.append(jsonQString(item.get_string().value_unsafe()));
    }
    return list;
}

std::optional<double> JsonObjectReader::strictOptionalNumber(std::string_view key)
{
    return presentTyped<double>(key, "number", isNumber, numberOf);
}

std::optional<qint64> JsonObjectReader::strictOptionalWholeNumber(std::string_view key)
{
    // Two optionals are nested here. The outer one is empty when the key is absent, null or of a
    // wrong type; the inner one is empty when the number is out of range, which is the case that
    // still needs an error.
    const auto whole = presentTyped<std::optional<qint64>>(key, "number", isNumber, truncatedWholeNumber);
    if (whole && !*whole)
        fail(DecodeError::Code::InvalidValue, key, "out of range");
    // Flattens both empty cases into one, so only `failed()` tells an absent number from a refused
    // one.
    return whole.value_or(std::nullopt);
}

std::optional<simdjson::dom::object> JsonObjectReader::strictOptionalObject(std::string_view key)
{
    return presentTyped<simdjson::dom::object>(
        key, JsonTypeNames::kObject, [](element v) { return v.is_object(); },
        [](element v) { return simdjson::dom::object(v.get_object().value_unsafe()); });
}

// Unlike `requiredArray`, absent and null are accepted here; a present value that is no array is
// recorded as an error.
std::optional<simdjson::dom::array> JsonObjectReader::strictOptionalArray(std::string_view key)
{
    return presentTyped<simdjson::dom::array>(
        key, JsonTypeNames::kArray, [](element v) { return v.is_array(); },
        [](element v) { return simdjson::dom::array(v.get_array().value_unsafe()); });
}
