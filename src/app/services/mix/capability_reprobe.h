#pragma once

#include "platform/scheduled_timer.h"

#include <QObject>
#include <QPointer>

class EngineFrame;
class MixStore;
class WebSocketService;

// Until the engine has said whether the library needs onboarding, its
// capability reply may still be on its way, or lost: after a host's cold
// open this asks again every 10 s, and stops once `MixStore` knows. The
// answer itself comes with the engine's capability reply and is written
// into `MixStore` here.
class CapabilityReprobe final : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 kIntervalMs = 10'000;

    CapabilityReprobe(WebSocketService& link, MixStore& store, QObject* parent = nullptr);

    [[nodiscard]] bool isRunning() const { return _timer.isActive(); }

private:
    [[nodiscard]] bool onboardingKnown() const;
    void start();
    void tick();
    void applyCapabilities(const EngineFrame& frame);

    WebSocketService& _link;
    QPointer<MixStore> _store;
    ScheduledTimer _timer;
};
