#pragma once

#include "utils/json_document.h"

#include <simdjson.h>

#include <stdexcept>
#include <string_view>

namespace TestSupport {

// One JSON object parsed for a test; its elements live as long as it does.
class ParsedJson final {
public:
    explicit ParsedJson(std::string_view text)
        : _document(JsonDocument::parse(text))
    {
        if (!_document.ok() || !_document.root().is_object())
            throw std::invalid_argument("test JSON is not an object");
    }

    [[nodiscard]] simdjson::dom::object object() const { return _document.root().get_object().value_unsafe(); }
    [[nodiscard]] simdjson::dom::element element() const { return _document.root(); }

private:
    JsonDocument _document;
};

}  // namespace TestSupport
