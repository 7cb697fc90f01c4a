#pragma once

#include "platform/scheduled_timer.h"

#include <QObject>
#include <QPointer>

#include <functional>

class EngineFrame;
class MixStore;
class ScanLibraryStore;
class WebSocketService;

// Until the engine has said whether the library needs onboarding, its
// capability reply may still be on its way, or lost: after a host's cold
// open this asks again every 10 s, and stops once `MixStore` knows. The
// answer itself comes with the engine's capability reply and is written
// into `MixStore` here, except a "no onboarding needed" that arrives while
// the first-run scan still runs: the wizard stays until the scan ends.
class CapabilityReprobe final : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 kIntervalMs = 10'000;

    CapabilityReprobe(WebSocketService& link, MixStore& store, QObject* parent = nullptr);

    // The scan store the onboarding screens installed, or null.
    using ScanStoreSource = std::function<ScanLibraryStore*()>;

    [[nodiscard]] bool isRunning() const { return _timer.isActive(); }
    void setScanStoreSource(ScanStoreSource source) { _scanStore = std::move(source); }

private:
    [[nodiscard]] bool onboardingKnown() const;
    void start();
    void tick();
    void applyCapabilities(const EngineFrame& frame);

    WebSocketService& _link;
    QPointer<MixStore> _store;
    ScheduledTimer _timer;
    ScanStoreSource _scanStore;
};
