#pragma once

#include "models/engine/engine_capability_report.h"
#include "models/mix/mix_start_reply.h"
#include "state/published_value.h"
#include "utils/engine_failure.h"

#include <QCoroFwd>
#include <QPointer>
#include <QString>

class Clock;
class ProviderRegistry;
class WebSocketService;

// What the onboarding screens read of the engine link and ask of it. It
// works without a link: nothing is sent and a request fails as not connected.
class OnboardingLink {
public:
    OnboardingLink() = default;
    explicit OnboardingLink(WebSocketService* link);
    [[nodiscard]] static OnboardingLink from(const ProviderRegistry& providers);

    [[nodiscard]] QPointer<WebSocketService> link() const { return _link; }
    // "ws://host:port" of the engine dialled; empty without a link.
    [[nodiscard]] QString serverUrl() const;
    // The link's published capability report; null without a link.
    [[nodiscard]] const PublishedValue<EngineCapabilityReport>* capabilities() const;
    // Sends "get_engine_capabilities" without waiting for the answer.
    void requestCapabilities() const;
    // The link's clock, else the system clock.
    [[nodiscard]] Clock& clock() const;
    [[nodiscard]] bool isConnected() const;
    // "start_mix" on the whole library, with no theme and no opening song.
    [[nodiscard]] QCoro::Task<EngineResult<MixStartReply>> startMixOnEverything() const;

private:
    QPointer<WebSocketService> _link;
};
