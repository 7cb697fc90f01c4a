#pragma once

#include "models/mix/mix_start_reply.h"
#include "models/mix/opener_seed.h"
#include "utils/engine_failure.h"

#include <QCoroFwd>
#include <QPointer>
#include <QStringList>

#include <chrono>
#include <optional>

class WebSocketService;

// The launch's one request (`MixBuildRequests::launch`) through `link`;
// fails as not connected without one.
QCoro::Task<EngineResult<MixStartReply>> sendLaunchRequest(QPointer<WebSocketService> link, std::optional<OpenerSeed> seed,
                                                           bool running, QStringList main, QStringList vocals);

// Plays the launched mix once it is ready (`GestureRequests::playWhenMixReady`);
// false without a link or when it never became ready.
QCoro::Task<bool> playLaunchedMix(QPointer<WebSocketService> link, int minSurplus, std::chrono::milliseconds poll,
                                  std::chrono::milliseconds timeout);
