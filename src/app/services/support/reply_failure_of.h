#pragma once

#include "utils/reply_failure.h"

class EngineFrame;

// What a refused engine reply said, read as `ReplyFailure::fromReply` reads it.
[[nodiscard]] ReplyFailure replyFailureOf(const EngineFrame& reply);
