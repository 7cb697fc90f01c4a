#pragma once

#include "services/engine_link/engine_frame.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace TestSupport {

// A frame as the engine would have sent it, from its JSON text.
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
