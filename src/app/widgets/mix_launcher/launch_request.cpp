/*
 * Picks one engine request from the seed and the running flag and hands its reply frame back to
 * the awaiting caller.
 */
#include "widgets/mix_launcher/launch_request.h"

#include "services/mix/mix_build_requests.h"
#include "services/engine_link/web_socket_not_connected_exception.h"
#include "services/engine_link/web_socket_service.h"
#include <QCoroTask>

QCoro::Task<EngineFrame> sendLaunchRequest(QPointer<WebSocketService> link, std::optional<OpenerSeed> seed, bool running,
                                           QStringList main, QStringList vocals)
{
    // The link may go before the launch gets here; the exception reaches the caller when it awaits
    // the task.
    if (!link)
        throw WebSocketNotConnectedException();
    MixBuildRequests builds(*link);
    std::optional<QCoro::Task<EngineFrame>> request;
    if (seed)
        request.emplace(builds.requestRebuildMixWithSeed(seed->clipId, main, vocals));
    else if (running)
        request.emplace(builds.requestRebuildMix(main, vocals));
    else
        request.emplace(builds.requestStartMix(main, vocals));
    // Awaited here rather than returned, so that the local `builds` outlives its request.
    co_return co_await std::move(*request);
}
