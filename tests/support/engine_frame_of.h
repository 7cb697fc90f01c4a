#pragma once

#include "services/engine_link/engine_frame.h"

#include <simdjson.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace TestSupport {

// An engine frame holding the JSON object `json`, as if it had just arrived.
inline EngineFrame engineFrameOf(const std::string& json)
{
    auto parser = std::make_shared<simdjson::dom::parser>();
    auto document = std::make_shared<simdjson::dom::document>();
    simdjson::dom::element root;
    if (parser->parse_into_document(*document, json).get(root) != simdjson::SUCCESS || !root.is_object())
        throw std::runtime_error("bad test JSON");
    return EngineFrame(document, root.get_object().value_unsafe());
}

}  // namespace TestSupport
