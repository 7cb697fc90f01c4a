#include "services/engine_link/engine_health.h"

#include "platform/clock.h"
#include "services/engine_link/engine_frame.h"
#include "services/engine_link/engine_subscriptions.h"
#include "utils/app_log.h"

#include <QStringList>

EngineHealth::EngineHealth(Clock& clock, EngineSubscriptions& subscriptions, QObject* parent)
    : QObject(parent)
    , _clock(clock)
{
    subscriptions.subscribe(ReplyShape::capabilities, this, [this](const EngineFrame& frame) { applyCapabilities(frame); });
}

void EngineHealth::applyCapabilities(const EngineFrame& frame)
{
    // The engine answers its capabilities once its worker is up.
    if (_engineStartup.value().workerStarting)
        _engineStartup.publish(EngineStartupStatus{});
    else
        clearWorkerHealth();
    const std::optional<EngineCapabilityReport> report = EngineCapabilityReport::fromCapabilitiesReply(frame.object());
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
    const EngineStartupStatus& current = _engineStartup.value();
    EngineStartupStatus next;
    next.workerStarting = true;
    // An epoch time: the screens show how long the worker has been starting.
    next.sinceMs = current.workerStarting && current.sinceMs >= 1 ? current.sinceMs : _clock.wallMs();
    next.observations = current.observations + 1;
    next.message = frame.text("message") ? frame.text("message") : current.message;
    next.workerHealth = frame.text("worker_health") ? frame.text("worker_health") : current.workerHealth;
    _engineStartup.publish(std::move(next));
}

void EngineHealth::noteMixWorkerHealth(const QString& health)
{
    if (_engineStartup.value().workerHealth != health)
        _engineStartup.publish(_engineStartup.value().withWorkerHealth(health));
}

void EngineHealth::clearWorkerHealth()
{
    if (_engineStartup.value().workerHealth)
        _engineStartup.publish(_engineStartup.value().withWorkerHealth(std::nullopt));
}
