/*
 * Turns frames from the engine into three published values: the start-up status, the capability
 * report and the ACS windows. Noting an unavailable worker marks it as starting, and the next
 * capability reply ends that state. The two push handlers return false only for a push about
 * another worker; one that concerns this class but cannot be read is counted as dropped, logged,
 * and still returns true, with the published value left as it was.
 */
#include "services/engine_link/engine_health.h"

#include "platform/clock.h"
#include "services/engine_link/engine_frame.h"
#include "services/engine_link/engine_inbound.h"
#include "services/engine_link/link_log_tag.h"
#include "utils/app_log.h"
#include "utils/engine_excerpt.h"

#include <QStringList>
#include <simdjson.h>

namespace {

QString droppedText(qint64 count)
{
    return QStringLiteral(" — dropped (droppedMessageCount=") + QString::number(count) + QStringLiteral(")");
}

}  // namespace

// The clock and the inbound side are held by reference and used in later handlers, so both must
// outlive this object.
EngineHealth::EngineHealth(Clock& clock, EngineInbound& inbound, QObject* parent)
    : QObject(parent)
    , _inbound(inbound)
    , _clock(clock)
{
    EngineSubscriptions& subscriptions = inbound.subscriptions();
    subscriptions.subscribe(ReplyShape::capabilities, this, [this](const EngineFrame& frame) { applyCapabilities(frame); });
    subscriptions.subscribe(QStringLiteral("worker_health_changed"), this,
                            [this](const EngineFrame& frame) { return applyWorkerHealth(frame); });
    subscriptions.subscribe(QStringLiteral("acs_degraded"), this,
                            [this](const EngineFrame& frame) { return applyAcsDegraded(frame); });
}

bool EngineHealth::applyWorkerHealth(const EngineFrame& frame)
{
    const QString mixWorker = QStringLiteral("mix_manager");
    // A missing or non-string worker gives no text, which never equals the name, so such a push is
    // left alone too.
    if (frame.text("worker") != mixWorker)
        return false;
    if (const std::optional<QString> health = frame.text("worker_health")) {
        noteMixWorkerHealth(*health);
        return true;
    }
    const qint64 count = _inbound.countDroppedMessage();
    AppLog::w(kLinkLogTag, QStringLiteral("worker_health_changed for ") + mixWorker + QStringLiteral(" carried a non-string worker_health=")
                        + frame.memberShown("worker_health") + droppedText(count));
    return true;
}

bool EngineHealth::applyAcsDegraded(const EngineFrame& frame)
{
    const std::optional<AcsWindowState> state = AcsWindowState::fromPush(frame.object());
    if (!state) {
        const qint64 count = _inbound.countDroppedMessage();
        AppLog::w(kLinkLogTag, QStringLiteral("acs_degraded carried no readable `degraded` flag (degraded=")
                            + frame.memberShown("degraded") + QStringLiteral(")")
                            + droppedText(count));
        return true;
    }
    // The push is applied to the current report instead of replacing it, so the next value builds
    // on what earlier pushes left.
    _acsWindows.publish(_acsWindows.value().applied(*state));
    if (state->degraded)
        AppLog::i(kLinkLogTag, QStringLiteral("ACS window collapsed"), state->toString());
    else
        AppLog::i(kLinkLogTag, QStringLiteral("ACS window recovered"), EngineExcerpt::of(state->context));
    return true;
}

// The start-up status is settled before the report is read, so even an unreadable or unchanged
// report ends the starting state. A starting worker has its whole status reset; otherwise only the
// worker health is cleared.
void EngineHealth::applyCapabilities(const EngineFrame& frame)
{
    // The engine answers its capabilities once its worker is up.
    if (_engineStartup.value().workerStarting)
        _engineStartup.publish(EngineStartupStatus{});
    else
        clearWorkerHealth();
    const std::optional<EngineCapabilityReport> report = EngineCapabilityReport::fromCapabilitiesReply(frame.object());
    // An unchanged report stops here, which also keeps the warning below from being repeated for
    // each reply with the same degradation.
    if (!report || *report == _engineCapabilities.value())
        return;
    _engineCapabilities.publish(*report);
    if (report->reportsDegradation()) {
        QStringList degraded;
        for (const DegradedCapability& entry : report->degraded)
            degraded.append(entry.toString());
        AppLog::w(QStringLiteral("ws"), QStringLiteral("engine reports DEGRADED capabilities"),
                  QStringLiteral("[") + degraded.join(QStringLiteral(", ")) + QStringLiteral("]"));
    }
}

void EngineHealth::noteWorkerUnavailable(const EngineFrame& frame)
{
    // This refers to the published value itself, so the next status is built in full before
    // publishing replaces it.
    const EngineStartupStatus& current = _engineStartup.value();
    // Repeated frames keep the first start time: with frames at wall times 1000 and 4000, sinceMs
    // stays 1000 while observations goes up by one. A start time below 1 counts as unset.
    EngineStartupStatus next;
    next.workerStarting = true;
    // An epoch time: the screens show how long the worker has been starting.
    next.sinceMs = current.workerStarting && current.sinceMs >= 1 ? current.sinceMs : _clock.wallMs();
    next.observations = current.observations + 1;
    // A frame without a message or health keeps the last one known; an empty string is present and
    // replaces it.
    next.message = frame.text("message") ? frame.text("message") : current.message;
    next.workerHealth = frame.text("worker_health") ? frame.text("worker_health") : current.workerHealth;
    _engineStartup.publish(std::move(next));
}

void EngineHealth::noteMixWorkerHealth(const QString& health)
{
    // With no health known yet, the comparison differs for any string, so the first one is
    // published even when empty.
    if (_engineStartup.value().workerHealth != health)
        _engineStartup.publish(_engineStartup.value().withWorkerHealth(health));
}

void EngineHealth::clearWorkerHealth()
{
    if (_engineStartup.value().workerHealth)
        _engineStartup.publish(_engineStartup.value().withWorkerHealth(std::nullopt));
}
