/*
 * Holds the recent engine events in memory and mirrors new ones to a persisted log once
 * `bindPersistence` has supplied it and a key. `rehydrateFromPersistence` swaps the list for what
 * that log holds.
 */
#include "state/engine_event_log_store.h"

#include "services/app_log/engine_event_log_persistence.h"

#include <QPointer>
#include <QCoroTask>

EngineEventLogStore::EngineEventLogStore(QObject* parent)
    : ChangeNotifier(parent)
{
}

void EngineEventLogStore::record(EngineEvent event)
{
    // Must come before the `prepend`, which moves the event away.
    if (_persistence && !_key.isEmpty())
        (void)_persistence->appendEvent(event, _key);  // the write finishes on its own queue
    _events.prepend(std::move(event));
    if (_events.size() > kMaxEvents)
        _events.erase(_events.begin() + kMaxEvents, _events.end());
    notifyChanged();
}

void EngineEventLogStore::bindPersistence(std::shared_ptr<EngineEventLogPersistence> persistence, QString key)
{
    _persistence = std::move(persistence);
    _key = std::move(key);
}

QCoro::Task<> EngineEventLogStore::rehydrateFromPersistence()
{
    if (!_persistence || _key.isEmpty())
        co_return;
    QPointer<EngineEventLogStore> self(this);
    const std::shared_ptr<EngineEventLogPersistence> persistence = _persistence;
    const QString key = _key;
    QList<EngineEvent> loaded = co_await persistence->loadRecent(key);
    // The key may have been rebound during the load; events of another engine must not enter this
    // list.
    if (!self || self->_key != key)
        co_return;
    if (loaded.isEmpty() && self->_events.isEmpty())
        co_return;
    if (loaded.size() > kMaxEvents)
        loaded.erase(loaded.begin() + kMaxEvents, loaded.end());
    self->_events = std::move(loaded);
    self->notifyChanged();
}
