/*
 * Wires the link's gesture tracker to the stores, all in the constructor; after that the feed only
 * reacts to signals. Each handler passes its news to one store and keeps nothing itself. The
 * stores are held as `QPointer`, so one destroyed later reads as null and its handler does
 * nothing. The feed is the context object of every connection, so they end when it is destroyed.
 */
#include "services/mix/gesture_notice_feed.h"

#include "models/engine/engine_event.h"
#include "services/engine_link/web_socket_service.h"
#include "state/engine_event_log_store.h"
#include "state/mix_status_store.h"
#include "state/mix_store.h"

GestureNoticeFeed::GestureNoticeFeed(WebSocketService& link, MixStore* mix, MixStatusStore* mixStatus,
                                     EngineEventLogStore* events, QObject* parent)
    : QObject(parent)
    , _mix(mix)
    , _mixStatus(mixStatus)
    , _events(events)
{
    GestureTracker& gestures = link.gestures();
    // The one signal works both ways: true marks the pause as asked for, false takes the mark
    // back.
    connect(&gestures, &GestureTracker::pauseRequested, this, [this](bool paused) {
        if (!_mix)
            return;
        if (paused)
            _mix->markPauseRequested();
        else
            _mix->clearPauseRequested();
    });
    connect(&gestures, &GestureTracker::transportAcknowledged, this, [this](bool playing) {
        if (_mixStatus)
            _mixStatus->applyTransportAck(playing);
    });
    connect(&gestures, &GestureTracker::laneSwitchRefused, this, [this] {
        if (_mix)
            _mix->revertOptimisticLane();
    });
    // The third argument is left unnamed because the store is not given it.
    connect(&gestures, &GestureTracker::tapGaveUp, this,
            [this](const QString& action, const QString& cause, const std::optional<QString>&,
                   const std::optional<TapRefusal>& refusal) {
                if (_mix)
                    _mix->recordTapGiveUp(action, cause, refusal);
            });
    connect(&gestures, &GestureTracker::expectedRefusal, this, [this](const QString& action, const TapRefusal& refusal) {
        if (_mix)
            _mix->recordExpectedRefusal(action, refusal);
    });
    connect(&gestures, &GestureTracker::hostHoldingStarted, this, [this](const QString& id, const QString& action) {
        if (_mix)
            _mix->recordTapHostHolding(id, action);
    });
    connect(&gestures, &GestureTracker::hostHoldingEnded, this, [this](const QString& id) {
        if (_mix)
            _mix->clearTapHostHolding(id);
    });
    connect(&gestures, &GestureTracker::allHostHoldingEnded, this, [this] {
        if (_mix)
            _mix->clearAllTapHostHolding();
    });
    // Tested once, at construction: without a log the signal is never connected. The check inside
    // the handler covers a log destroyed afterwards.
    if (events) {
        connect(&gestures, &GestureTracker::tapAckEvent, this, [this](const EngineEvent& event) {
            if (_events)
                _events->record(event);
        });
    }
}
