#pragma once

#include "models/library/stop_processing_reply.h"

#include <QString>

// What the user is told of the engine's answer to stopping song preparation;
// a refusal is also logged as a warning under "processing".
[[nodiscard]] QString stopProcessingMessage(const StopProcessingReply& reply);
