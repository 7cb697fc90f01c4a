#pragma once

#include "models/mix/mix_limit_read_warnings.h"

#include <QObject>
#include <QPointer>

class EngineFrame;
class MixStore;
class WebSocketService;

// Keeps `MixStore` in step with the engine link: the connection status and
// the address being dialled, the playhead each playback report brings with
// the round trip of the beat it answers, and what the engine's replies say
// of the mix content, its state, its audio health and its capabilities.
class MixStoreFeed final : public QObject {
    Q_OBJECT

public:
    MixStoreFeed(WebSocketService& link, MixStore& store, QObject* parent = nullptr);

private:
    void applyAudioHealth(const EngineFrame& frame);
    void applyCapabilities(const EngineFrame& frame);
    void applyEngineState(const EngineFrame& frame);

    QPointer<MixStore> _store;
    // Each connection logs an unreadable mix-limit block once per distinct problem.
    MixLimitReadWarnings _mixLimitWarnings;
};
