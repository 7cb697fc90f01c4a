/*
 * Builds two fixed JSON messages, told apart by their `action` field.
 */
#include "services/engine_link/link_frames.h"

#include <nlohmann/json.hpp>

OrderedJson LinkFrames::foregroundPresence()
{
    return OrderedJson{{"action", "note_presence"}, {"foreground", true}};
}

OrderedJson LinkFrames::engineCapabilities()
{
    return OrderedJson{{"action", "get_engine_capabilities"}};
}
