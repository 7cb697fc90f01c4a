#include "services/mix/mix_store_feed.h"

#include "services/engine_link/web_socket_service.h"
#include "state/mix_store.h"

MixStoreFeed::MixStoreFeed(WebSocketService& link, MixStore& store, QObject* parent)
    : QObject(parent)
    , _store(&store)
{
    QObject::connect(&link, &WebSocketService::statusReported, this, [this](LinkStatus status) {
        if (_store)
            _store->setWsStatus(linkStatusText(status));
    });
    QObject::connect(&link, &WebSocketService::addressShown, this, [this](const QString& address) {
        if (_store)
            _store->setWsServerAddress(address);
    });
    QObject::connect(&link, &WebSocketService::playbackReported, this,
                     [this](const EngineFrame& playback, qint64 receivedAtMs, qint64 roundTripMs) {
                         if (_store)
                             _store->updatePlaybackState(playback.object(), receivedAtMs, roundTripMs);
                     });
    link.subscriptions().subscribe(ReplyShape::audioHealth, this, [this](const EngineFrame& frame) {
        const EngineFrame health = *frame.memberFrame("health");
        if (!_store)
            return;
        _store->setAudioOutputDegraded(health.isTrue("audio_output_degraded"));
        _store->setAudioStreamDead(health.isTrue("stream_dead"));
    });
}
