#include "services/support/reply_failure_of.h"

#include "services/engine_link/engine_frame.h"
#include "utils/json_document.h"
#include <simdjson.h>

ReplyFailure replyFailureOf(const EngineFrame& reply)
{
    // A frame holds an object of its document, not an element; read from a copy of its text.
    const std::string text = reply.toJsonText().toStdString();
    const JsonDocument document = JsonDocument::parse(text);
    return ReplyFailure::fromReply(document.ok() ? std::optional(document.root()) : std::nullopt);
}
