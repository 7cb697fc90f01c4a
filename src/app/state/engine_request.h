#pragma once

#include "services/engine_link/engine_frame.h"
#include "utils/json_writer.h"

#include <QCoroFwd>

#include <chrono>
#include <functional>

// Sends one request frame to the engine and answers its reply, or fails with
// the link's typed error (`EngineError`). Stores that ask the engine
// themselves are given one at construction; an empty one means the store is
// not bound to a link yet.
using EngineRequest = std::function<QCoro::Task<EngineFrame>(OrderedJson frame, std::chrono::milliseconds timeout)>;

// Whether the application counts as connected to the engine now.
using ConnectedProbe = std::function<bool()>;
