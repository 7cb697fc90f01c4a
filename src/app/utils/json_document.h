#pragma once

#include "utils/decode_error.h"

#include <simdjson.h>

#include <memory>
#include <optional>
#include <string_view>

// One parsed JSON text. Elements read from `root()` live as long as this
// document; decoders copy what they keep.
class JsonDocument final {
public:
    static JsonDocument parse(std::string_view text);

    [[nodiscard]] bool ok() const { return !_error.has_value(); }
    [[nodiscard]] const DecodeError& error() const { return *_error; }
    [[nodiscard]] simdjson::dom::element root() const { return _root; }

private:
    JsonDocument() = default;

    std::unique_ptr<simdjson::dom::parser> _parser;
    simdjson::dom::element _root;
    std::optional<DecodeError> _error;
};
