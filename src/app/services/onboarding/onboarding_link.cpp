#include "services/onboarding/onboarding_link.h"

#include "platform/clock.h"
#include "services/engine_link/web_socket_service.h"
#include "services/mix/mix_build_requests.h"

#include <QCoroTask>

namespace OnboardingLink {

QString serverUrl(const WebSocketService* link)
{
    return link ? link->url() : QString();
}

const PublishedValue<EngineCapabilityReport>* capabilities(const WebSocketService* link)
{
    return link ? &link->engineCapabilities() : nullptr;
}

void requestCapabilities(WebSocketService* link)
{
    if (link)
        link->sendGetEngineCapabilities();
}

Clock& clockOf(const WebSocketService* link)
{
    return link ? link->clock() : Clock::system();
}

bool isConnected(const WebSocketService* link)
{
    return link && link->isConnected();
}

QCoro::Task<EngineResult<MixStartReply>> startMixOnEverything(QPointer<WebSocketService> link)
{
    if (!link)
        co_return EngineFailure::notConnected();
    MixBuildRequests builds(*link);
    QCoro::Task<EngineResult<MixStartReply>> starting = builds.requestStartMix({}, {});
    co_return co_await starting;
}

}  // namespace OnboardingLink
