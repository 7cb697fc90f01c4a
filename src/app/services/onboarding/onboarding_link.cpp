/*
 * Passes the onboarding screens' reads and requests on to the engine link. The link is held by a
 * `QPointer`, which turns null when the service is destroyed, so each access tests it again and
 * falls back to an empty, null, false or system value. A pointer from `capabilities()` is not
 * owned and must not be kept beyond the link.
 */
#include "services/onboarding/onboarding_link.h"

#include "platform/clock.h"
#include "services/engine_link/web_socket_service.h"
#include "services/mix/mix_build_requests.h"
#include "utils/provider_registry.h"

#include <QCoroTask>

namespace {

// Takes its own `QPointer`, so the running task does not depend on the `OnboardingLink` that
// started it. `builds` stays in the coroutine frame until the reply is in.
QCoro::Task<EngineResult<MixStartReply>> startMix(QPointer<WebSocketService> link)
{
    if (!link)
        co_return EngineFailure::notConnected();
    MixBuildRequests builds(*link);
    QCoro::Task<EngineResult<MixStartReply>> starting = builds.requestStartMix({}, {});
    co_return co_await starting;
}

}  // namespace

OnboardingLink::OnboardingLink(WebSocketService* link)
    : _link(link)
{
}

OnboardingLink OnboardingLink::from(const ProviderRegistry& providers)
{
    return OnboardingLink(providers.find<WebSocketService>());
}

QString OnboardingLink::serverUrl() const
{
    return _link ? _link->url() : QString();
}

const PublishedValue<EngineCapabilityReport>* OnboardingLink::capabilities() const
{
    return _link ? &_link->engineCapabilities() : nullptr;
}

void OnboardingLink::requestCapabilities() const
{
    if (_link)
        _link->sendGetEngineCapabilities();
}

Clock& OnboardingLink::clock() const
{
    return _link ? _link->clock() : Clock::system();
}

bool OnboardingLink::isConnected() const
{
    return _link && _link->isConnected();
}

QCoro::Task<EngineResult<MixStartReply>> OnboardingLink::startMixOnEverything() const
{
    return startMix(_link);
}
