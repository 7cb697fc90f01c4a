#pragma once

#include "models/engine/engine_capability_report.h"
#include "models/mix/mix_start_reply.h"
#include "state/published_value.h"
#include "utils/engine_failure.h"

#include <QCoroFwd>
#include <QPointer>
#include <QString>

class Clock;
class WebSocketService;

// What the onboarding screens read of the engine link and ask of it. Each
// works without a link: nothing is sent and a request fails as not connected.
namespace OnboardingLink {

// "ws://host:port" of the engine dialled; empty without a link.
[[nodiscard]] QString serverUrl(const WebSocketService* link);
// The link's published capability report; null without a link.
[[nodiscard]] const PublishedValue<EngineCapabilityReport>* capabilities(const WebSocketService* link);
// Sends "get_engine_capabilities" without waiting for the answer.
void requestCapabilities(WebSocketService* link);
// The link's clock, else the system clock.
[[nodiscard]] Clock& clockOf(const WebSocketService* link);
[[nodiscard]] bool isConnected(const WebSocketService* link);
// "start_mix" on the whole library, with no theme and no opening song.
QCoro::Task<EngineResult<MixStartReply>> startMixOnEverything(QPointer<WebSocketService> link);

}  // namespace OnboardingLink
