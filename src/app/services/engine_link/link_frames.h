#pragma once

#include "utils/json_writer.h"

// The frames the link sends of its own accord, outside any caller's request.
namespace LinkFrames {

// {"action": "note_presence", "foreground": true}
[[nodiscard]] OrderedJson foregroundPresence();
// {"action": "get_engine_capabilities"}
[[nodiscard]] OrderedJson engineCapabilities();

}  // namespace LinkFrames
