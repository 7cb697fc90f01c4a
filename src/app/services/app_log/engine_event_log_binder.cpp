/*
 * Reacts to the link's connecting signal by pointing the event store at the log for that address
 * and starting a detached reload from it.
 */
#include "services/app_log/engine_event_log_binder.h"

#include "services/app_log/engine_event_log_persistence.h"
#include "services/engine_link/web_socket_service.h"
#include "state/engine_event_log_store.h"
#include "utils/detached_task.h"
#include <QCoroTask>

EngineEventLogBinder::EngineEventLogBinder(WebSocketService& link, EngineEventLogStore& store,
                                           std::shared_ptr<EngineEventLogPersistence> persistence, QObject* parent)
    : QObject(parent)
    , _store(&store)
    , _persistence(std::move(persistence))
{
    QObject::connect(&link, &WebSocketService::connecting, this, &EngineEventLogBinder::bind);
}

void EngineEventLogBinder::bind(const QString& address)
{
    if (!_store || !_persistence)
        return;
    // Binding comes first because the reload reads through the persistence and address set here.
    _store->bindPersistence(_persistence, address);
    startDetached(_store->rehydrateFromPersistence(), QStringLiteral("ws"), QStringLiteral("the engine event log reload"));
}
