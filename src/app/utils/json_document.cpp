/*
 * Parses a text with a parser the document owns, and keeps either the parsed tree or the error.
 * The parser lives on the heap, so moving a `JsonDocument` leaves elements already read from it
 * valid.
 */
#include "utils/json_document.h"

#include <simdjson.h>

JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;
JsonDocument::~JsonDocument() = default;

// A document parsed by `parse` is its parser's root element.
simdjson::dom::element JsonDocument::root() const
{
    return _parser->doc.root();
}

JsonDocument JsonDocument::parse(std::string_view text)
{
    JsonDocument document;
    document._parser = std::make_unique<simdjson::dom::parser>();
    // `true` lets the parser copy the text into a padded buffer, so the caller's text needs no
    // padding.
    const auto result = document._parser->parse(text.data(), text.size(), true);
    if (result.error()) {
        document._error = DecodeError{DecodeError::Code::Malformed, {}, simdjson::error_message(result.error())};
        return document;
    }
    return document;
}
