#pragma once

#include "services/engine_link/engine_frame.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class MixStatusStore;
class MixStore;
class WebSocketService;

// Keeps the mix status fresh: asks for it every third host beat (at most
// every 3 s), at once when the engine starts or stops playing or its audio
// turns ready, and whenever someone asks. An answer is applied to
// `MixStatusStore` (and its audio flags to `MixStore`) only while the socket
// that asked is still up.
class MixStatusPoller final : public QObject {
    Q_OBJECT

public:
    static constexpr int kEveryBeats = 3;
    static constexpr qint64 kSpacingMs = 3'000;

    MixStatusPoller(WebSocketService& link, MixStatusStore& statusStore, MixStore* mixStore, QObject* parent = nullptr);

    // Asks for the mix status and applies an answer that belongs to this
    // socket; answers the reply whatever socket it belongs to.
    QCoro::Task<EngineFrame> requestGetMixStatus();
    // A complete mix status that came inside another reply (the boot state),
    // applied as a fresh answer.
    void applyBand(const EngineFrame& band);

private:
    struct EngineStateReading {
        std::optional<QString> audio;
        std::optional<bool> playing;
    };

    void onHostBeat(int beatCount);
    void onEngineState(const EngineFrame& frame);
    QCoro::Task<> refreshQuietly();
    void markUnavailable();
    void apply(const EngineFrame& reply);
    void reset();

    WebSocketService& _link;
    QPointer<MixStatusStore> _statusStore;
    QPointer<MixStore> _mixStore;
    std::optional<qint64> _lastRequestMs;  // monotonic
    std::optional<EngineStateReading> _lastEngineState;
};
