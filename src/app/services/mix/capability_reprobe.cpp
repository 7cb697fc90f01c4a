/*
 * Polls the engine for its capabilities until `MixStore` holds an onboarding answer. A cold open
 * starts the timer and a socket reset stops it, so each connection begins afresh. Ticks only send
 * the question; the answer arrives through the subscription, whether or not a tick asked for it.
 */
#include "services/mix/capability_reprobe.h"

#include "services/engine_link/web_socket_service.h"
#include "models/onboarding/scan_stage.h"
#include "state/mix_store.h"
#include "state/scan_library_store.h"
#include "utils/app_log.h"
#include "utils/logged_failure.h"

CapabilityReprobe::CapabilityReprobe(WebSocketService& link, MixStore& store, QObject* parent)
    : QObject(parent)
    , _link(link)
    , _store(&store)
    , _timer(link.clock())
{
    QObject::connect(&link, &WebSocketService::coldOpenSent, this, &CapabilityReprobe::start);
    QObject::connect(&link, &WebSocketService::socketReset, this, [this] { _timer.stop(); });
    link.subscriptions().subscribe(ReplyShape::capabilities, this, [this](const EngineFrame& frame) { applyCapabilities(frame); });
}

void CapabilityReprobe::applyCapabilities(const EngineFrame& frame)
{
    const std::optional<bool> needsOnboarding = frame.reader().optionalBool("needs_library_onboarding");
    // A reply that does not carry the flag changes nothing, and the timer keeps asking.
    if (!needsOnboarding || !_store)
        return;
    if (!*needsOnboarding && _scanStore) {
        if (const ScanLibraryStore* scan = _scanStore(); scan && scan->scanRunning()) {
            AppLog::d(QStringLiteral("ws"), QStringLiteral("held needs_library_onboarding=false — the first-run scan is still running"),
                      scanStageText(scan->stage()));
            // Leaves the timer running on purpose: the held answer is not stored, so a later reply
            // has to bring it again once the scan has ended.
            return;
        }
    }
    _store->setNeedsLibraryOnboarding(*needsOnboarding);
    _timer.stop();
}

bool CapabilityReprobe::onboardingKnown() const
{
    return _store && _store->needsLibraryOnboarding().has_value();
}

void CapabilityReprobe::start()
{
    _timer.stop();
    if (onboardingKnown())
        return;
    _timer.startRepeating(kIntervalMs, loggingFailure(QStringLiteral("ws"), QStringLiteral("the capability re-probe"), [this] { tick(); }));
}

void CapabilityReprobe::tick()
{
    // The answer may have reached the store by another way since the last tick.
    if (onboardingKnown())
        _timer.stop();
    else
        _link.sendGetEngineCapabilities();
}
