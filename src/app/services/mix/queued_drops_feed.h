#pragma once

#include <QObject>
#include <QPointer>

class EngineEventLogStore;
class EngineFrame;
class QueuedDropsStore;
class WebSocketService;

// Keeps `QueuedDropsStore` in step with the engine: a change of the queued
// drops reloads them, and each drop event is recorded there and in the event
// log (optional). An event it cannot read is logged and dropped.
class QueuedDropsFeed final : public QObject {
    Q_OBJECT

public:
    QueuedDropsFeed(WebSocketService& link, QueuedDropsStore& store, EngineEventLogStore* eventLog, QObject* parent = nullptr);

private:
    void recordEvent(const EngineFrame& frame);

    QPointer<QueuedDropsStore> _store;
    QPointer<EngineEventLogStore> _eventLog;
};
