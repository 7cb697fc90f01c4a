/*
 * Two coroutines that build a short-lived request object on the link and await one call on it. The
 * link is tested first because the request objects hold a reference, which needs a live link.
 */
#include "services/mix/launch_request.h"

#include "services/engine_link/web_socket_service.h"
#include "services/gestures/gesture_requests.h"
#include "services/mix/mix_build_requests.h"

#include <QCoroTask>

QCoro::Task<EngineResult<MixStartReply>> sendLaunchRequest(QPointer<WebSocketService> link, std::optional<OpenerSeed> seed,
                                                           bool running, QStringList main, QStringList vocals)
{
    if (!link)
        co_return EngineFailure::notConnected();
    MixBuildRequests builds(*link);
    // Awaited here instead of returning the task, so that `builds` stays alive in this coroutine
    // until the reply is in.
    co_return co_await builds.launch(std::move(seed), running, std::move(main), std::move(vocals));
}

QCoro::Task<bool> playLaunchedMix(QPointer<WebSocketService> link, int minSurplus, std::chrono::milliseconds poll,
                                  std::chrono::milliseconds timeout)
{
    if (!link)
        co_return false;
    GestureRequests gestures(*link);
    const EngineResult<void> played = co_await gestures.playWhenMixReady(minSurplus, poll, timeout);
    co_return played.ok();
}
