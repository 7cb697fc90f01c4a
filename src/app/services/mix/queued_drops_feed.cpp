/*
 * Handles two kinds of push about queued drops. A state change carries no data that is used here
 * and simply triggers a reload, while a drop event is decoded, recorded in the store and then
 * copied to the event log if there is one. Both handlers return true, so the push counts as taken
 * even when nothing could be done with it.
 */
#include "services/mix/queued_drops_feed.h"

#include "models/engine/engine_event.h"
#include "models/mix/queued_drop_event.h"
#include "services/engine_link/link_log_tag.h"
#include "services/engine_link/web_socket_service.h"
#include "services/mix/dropped_push.h"
#include "state/engine_event_log_store.h"
#include "state/queued_drops_store.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/json_element_of.h"

#include <QCoroTask>
#include <QDateTime>
#include <simdjson.h>

namespace {

EngineEventKind logKindOf(DropEventKind kind)
{
    switch (kind) {
    case DropEventKind::fulfilled:
        return EngineEventKind::queuedDropFulfilled;
    case DropEventKind::skipped:
        return EngineEventKind::queuedDropSkipped;
    case DropEventKind::expired:
        // Leaves the switch for the final return, which also gives a result for a value outside
        // the listed cases.
        break;
    }
    return EngineEventKind::queuedDropExpired;
}

}  // namespace

QueuedDropsFeed::QueuedDropsFeed(WebSocketService& link, QueuedDropsStore& store, EngineEventLogStore* eventLog, QObject* parent)
    : QObject(parent)
    , _store(&store)
    , _eventLog(eventLog)
{
    EngineSubscriptions& subscriptions = link.subscriptions();
    subscriptions.subscribe(QStringLiteral("queued_drops_state_changed"), this, [this](const EngineFrame&) {
        if (_store)
            startDetached(_store->refresh(), kLinkLogTag, QStringLiteral("the queued drops reload"));
        return true;
    });
    subscriptions.subscribe(QStringLiteral("queued_drop_event"), this, [this](const EngineFrame& frame) {
        recordEvent(frame);
        return true;
    });
}

void QueuedDropsFeed::recordEvent(const EngineFrame& frame)
{
    if (!_store)
        return;
    // The local time is passed in as the moment of receipt.
    Expected<std::optional<QueuedDropEvent>, DecodeError> decoded =
        QueuedDropEvent::fromJson(jsonElementOf(frame.object()), QDateTime::currentDateTime());
    // Two outcomes end here: a decode error, and a successful decode that yields no event. Neither
    // reaches the store or the log.
    if (!decoded || !*decoded) {
        AppLog::w(kLinkLogTag, QStringLiteral("dropping unparseable queued_drop_event push (event_type=") + frame.memberShown("event_type")
                            + QStringLiteral(", drop_id=") + frame.memberShown("drop_id") + QStringLiteral(", reason=")
                            + frame.memberShown("reason") + QStringLiteral(")"));
        return;
    }
    const QueuedDropEvent event = **decoded;
    _store->recordEvent(event);
    // Built from the same decoded event as the store's record, so both carry the same receipt
    // time, id and reason.
    if (_eventLog)
        _eventLog->record(EngineEvent(logKindOf(event.kind), event.receivedAt, event.dropId, event.reason));
}
