#pragma once

#include <QObject>
#include <QPointer>

class EngineEventLogStore;
class MixStatusStore;
class MixStore;
class WebSocketService;

// Carries what the link's gesture tracking learns to the stores: the pause
// asked for, the transport an acknowledgement confirmed, a refused lane
// switch, give-ups, expected refusals and host holds for the tap notices,
// and the tap-ack telemetry for the event log. An absent store is skipped;
// without an event log no telemetry is recorded.
class GestureNoticeFeed final : public QObject {
    Q_OBJECT

public:
    GestureNoticeFeed(WebSocketService& link, MixStore* mix, MixStatusStore* mixStatus, EngineEventLogStore* events,
                      QObject* parent = nullptr);

private:
    QPointer<MixStore> _mix;
    QPointer<MixStatusStore> _mixStatus;
    QPointer<EngineEventLogStore> _events;
};
