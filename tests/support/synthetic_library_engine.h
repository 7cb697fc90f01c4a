#pragma once

#include "library_query_responder.h"
#include "services/engine_link/engine_frame_parser.h"
#include "services/engine_link/engine_request.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

// An engine without a socket that answers "query_clips" from the synthetic
// library at once, and keeps every query it was sent.
class SyntheticLibraryEngine final {
public:
    explicit SyntheticLibraryEngine(int librarySize);

    // A request function for a store; it must not outlive this engine.
    [[nodiscard]] EngineRequest request();

    // Answer every query with all its matching songs, whatever page it asks for.
    void setIgnorePages(bool ignore) { _ignorePages = ignore; }

    // Answer every query with this frame instead (a refusal, say); null answers again.
    void setReply(OrderedJson reply) { _reply = std::move(reply); }

    [[nodiscard]] LibraryQueryResponder& responder() { return _responder; }
    [[nodiscard]] const std::vector<OrderedJson>& queries() const { return _queries; }

private:
    [[nodiscard]] EngineFrame answer(const OrderedJson& frame);

    LibraryQueryResponder _responder;
    EngineFrameParser _parser;
    std::vector<OrderedJson> _queries;
    bool _ignorePages = false;
    OrderedJson _reply;
};
