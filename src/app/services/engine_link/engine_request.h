#pragma once

#include "services/engine_link/engine_frame.h"
#include "utils/json_writer.h"

#include <QCoroFwd>

#include <chrono>
#include <functional>

// Sends one request frame to the engine and answers its reply, or fails with
// the link's typed error (`EngineError`). Services that ask the engine
// through an injected sender are given one at construction; an empty one
// means the service is not bound to a link yet.
using EngineRequest = std::function<QCoro::Task<EngineFrame>(OrderedJson frame, std::chrono::milliseconds timeout)>;
