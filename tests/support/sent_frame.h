#pragma once

#include "engine_sim.h"

namespace TestSupport {

// A frame the client sent, as its caller built it: without the ids the link adds.
inline EngineSim::Frame withoutIds(EngineSim::Frame frame)
{
    frame.erase("request_id");
    frame.erase("client_seq");
    return frame;
}

}  // namespace TestSupport
