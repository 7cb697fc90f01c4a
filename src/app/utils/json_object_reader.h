#pragma once

#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Strict reads of one JSON object. A `required…` read that fails records the
// first error (naming the field by its path) and returns an empty value, so a
// decoder reads all its fields and then checks `failed()` once. `optional…`
// reads give no value for an absent key, null, or a value of another type.
// JSON integers and reals stay apart: `12.0` is a real, never an integer.
class JsonObjectReader final {
public:
    explicit JsonObjectReader(simdjson::dom::object object, std::string path = {});

    // A reader over `element`, or the error naming `path` when it is no object.
    static Expected<JsonObjectReader, DecodeError> of(simdjson::dom::element element, std::string path = {});

    [[nodiscard]] bool failed() const { return _error.has_value(); }
    [[nodiscard]] const DecodeError& error() const { return *_error; }
    [[nodiscard]] const std::string& path() const { return _path; }
    [[nodiscard]] simdjson::dom::object object() const;

    // The dotted path of a key of this object, for messages and nested readers.
    [[nodiscard]] std::string fieldPath(std::string_view key) const;

    // Present and not null.
    [[nodiscard]] bool has(std::string_view key) const;
    // Present, null included.
    [[nodiscard]] bool contains(std::string_view key) const;
    [[nodiscard]] std::optional<simdjson::dom::element> field(std::string_view key) const;

    QString requiredString(std::string_view key);
    std::string requiredUtf8(std::string_view key);
    qint64 requiredInt(std::string_view key);          // a JSON integer only
    double requiredNumber(std::string_view key);       // an integer or a real
    qint64 requiredWholeNumber(std::string_view key);  // an integer, or a real truncated toward zero
    bool requiredBool(std::string_view key);
    simdjson::dom::object requiredObject(std::string_view key);
    simdjson::dom::array requiredArray(std::string_view key);
    QStringList requiredStringList(std::string_view key);

    [[nodiscard]] std::optional<QString> optionalString(std::string_view key) const;
    // Text, or none for an absent key or null; any other value records a type error.
    std::optional<QString> nullableString(std::string_view key);
    [[nodiscard]] std::optional<qint64> optionalInt(std::string_view key) const;
    [[nodiscard]] std::optional<double> optionalNumber(std::string_view key) const;
    [[nodiscard]] std::optional<qint64> optionalWholeNumber(std::string_view key) const;
    [[nodiscard]] std::optional<bool> optionalBool(std::string_view key) const;
    [[nodiscard]] std::optional<simdjson::dom::object> optionalObject(std::string_view key) const;
    [[nodiscard]] std::optional<simdjson::dom::array> optionalArray(std::string_view key) const;
    // Only the text members of an array; none when the key holds no array.
    [[nodiscard]] std::optional<QStringList> optionalStringList(std::string_view key) const;

    // Absent or null give no value, like `optional…`; a present value of another
    // type fails like a `required…` read (as `nullableString` does).
    std::optional<double> strictOptionalNumber(std::string_view key);
    std::optional<qint64> strictOptionalWholeNumber(std::string_view key);
    std::optional<simdjson::dom::object> strictOptionalObject(std::string_view key);
    std::optional<simdjson::dom::array> strictOptionalArray(std::string_view key);
    // The string reads as UTF-8 inside the document, for decoders that share
    // repeated texts (see `JsonStringPool`).
    std::string_view requiredStringView(std::string_view key);
    std::optional<std::string_view> strictOptionalStringView(std::string_view key);

    // Records an error found by the decoder itself (an out-of-range value, say).
    void fail(DecodeError::Code code, std::string_view key, std::string detail = {});

private:
    std::optional<simdjson::dom::element> requireField(std::string_view key);
    template <typename T, typename Accepts, typename Extract>
    T requireTyped(std::string_view key, std::string_view expected, Accepts accepts, Extract extract);
    template <typename T, typename Accepts, typename Extract>
    std::optional<T> presentTyped(std::string_view key, std::string_view expected, Accepts accepts, Extract extract);
    void failWrongType(std::string_view key, simdjson::dom::element found, std::string_view expected);

    // The object and where the next key lookup starts (see `field`). They are
    // plain values of the parser, kept in place so that this header needs none
    // of its types.
    struct Cursor;
    [[nodiscard]] Cursor& cursor() const;
    alignas(8) mutable std::byte _cursor[48];
    std::string _path;
    std::optional<DecodeError> _error;
};

// Text of a JSON string element as a QString.
[[nodiscard]] QString jsonQString(std::string_view utf8);
