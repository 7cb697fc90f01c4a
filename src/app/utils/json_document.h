#pragma once

#include "utils/decode_error.h"

#include "utils/json_dom_fwd.h"

#include <memory>
#include <optional>
#include <string_view>

// One parsed JSON text. Elements read from `root()` live as long as this
// document; decoders copy what they keep.
class JsonDocument final {
public:
    JsonDocument(JsonDocument&&) noexcept;
    JsonDocument& operator=(JsonDocument&&) noexcept;
    ~JsonDocument();

    static JsonDocument parse(std::string_view text);

    [[nodiscard]] bool ok() const { return !_error.has_value(); }
    [[nodiscard]] const DecodeError& error() const { return *_error; }
    [[nodiscard]] simdjson::dom::element root() const;

private:
    JsonDocument() = default;

    std::unique_ptr<simdjson::dom::parser> _parser;
    std::optional<DecodeError> _error;
};
