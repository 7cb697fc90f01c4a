/*
 * Holds the queued drops as a whole list and their outcomes by drop id; refresh feeds replaceDrops
 * once the load answers.
 */
#include "state/queued_drops_store.h"

#include <QPointer>
#include <QCoroTask>

QueuedDropsStore::QueuedDropsStore(Load load, QObject* parent)
    : ChangeNotifier(parent)
    , _load(std::move(load))
{
}

void QueuedDropsStore::recordEvent(QueuedDropEvent event)
{
    // Copied first, because the event is moved from in the next statement.
    const QString dropId = event.dropId;
    _latestEvents.insert(dropId, std::move(event));
    notifyChanged();
}

void QueuedDropsStore::replaceDrops(std::optional<QList<QueuedDrop>> drops)
{
    // An empty list replaces the held drops; only an absent one keeps them.
    if (drops)
        _drops = *std::move(drops);
    notifyChanged();
}

QCoro::Task<> QueuedDropsStore::refresh()
{
    if (!_load)
        co_return;
    QPointer<QueuedDropsStore> self(this);
    QCoro::Task<std::optional<QList<QueuedDrop>>> load = _load();
    std::optional<QList<QueuedDrop>> drops = co_await std::move(load);
    if (self)
        self->replaceDrops(std::move(drops));
}
