#pragma once

#include <QObject>
#include <QPointer>

class MixStore;
class WebSocketService;

// Keeps `MixStore` in step with the engine link: the connection status and
// the address being dialled, the playhead each playback report brings with
// the round trip of the beat it answers, and the audio flags of the
// engine's audio-health reply.
class MixStoreFeed final : public QObject {
    Q_OBJECT

public:
    MixStoreFeed(WebSocketService& link, MixStore& store, QObject* parent = nullptr);

private:
    QPointer<MixStore> _store;
};
