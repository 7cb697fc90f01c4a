#pragma once

#include <QObject>
#include <QPointer>

class EngineFrame;
class MixStore;
class WebSocketService;

// Feeds `MixStore` from the engine's pushes about the running mix: its
// transitions, target tempo, health, stem decode failures, audio dropouts,
// generation backpressure and whether a library scan runs. A part of a push
// it cannot read is dropped with a warning and counted on the link; a
// transition the store cannot apply is counted as unhandled.
class MixEventFeed final : public QObject {
    Q_OBJECT

public:
    MixEventFeed(WebSocketService& link, MixStore& store, QObject* parent = nullptr);

private:
    void applyTransition(const EngineFrame& frame);
    void applyEngineHealth(const EngineFrame& frame);
    void applyAudioDropout(const EngineFrame& frame);
    void applyScanProgress(const EngineFrame& frame);
    void applyBackpressure(const EngineFrame& frame);
    void recordOverlayLoss(const EngineFrame& frame);

    WebSocketService& _link;
    QPointer<MixStore> _store;
};
