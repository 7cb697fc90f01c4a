#pragma once

#include "services/engine_link/engine_frame.h"

#include <QCoroFwd>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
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
    // A stamp read when a poll is sent and handed back with its answer
    // (the playlist store's lane epoch); none without a stamp source.
    using IssueStamp = std::function<std::optional<qint64>()>;

    static constexpr int kEveryBeats = 3;
    static constexpr qint64 kSpacingMs = 3'000;

    MixStatusPoller(WebSocketService& link, MixStatusStore& statusStore, MixStore* mixStore, QObject* parent = nullptr);

    // Asks for the mix status and applies an answer that belongs to this
    // socket; answers the reply whatever socket it belongs to.
    QCoro::Task<EngineFrame> requestGetMixStatus();
    // The same, for callers that need only the outcome: fails as it fails.
    QCoro::Task<void> refresh();
    // A complete mix status that came inside another reply (the boot state),
    // applied as a fresh answer.
    void applyBand(const EngineFrame& band);
    // The mix view changed: asks now after a switch to another mix, else only
    // when the last ask is `kSpacingMs` old. Failures are swallowed.
    void refreshForMixView(bool mixSwitched);
    void setIssueStamp(IssueStamp stamp) { _issueStamp = std::move(stamp); }

signals:
    // A successful mix status was applied to the store; `issuedAt` is the
    // stamp read when it was asked for (none for a boot-state band).
    void statusApplied(std::optional<qint64> issuedAt);

private:
    struct EngineStateReading {
        std::optional<QString> audio;
        std::optional<bool> playing;
    };

    void onHostBeat(int beatCount);
    void onEngineState(const EngineFrame& frame);
    QCoro::Task<void> refreshQuietly();
    void markUnavailable();
    void apply(const EngineFrame& reply, std::optional<qint64> issuedAt);
    void reset();

    WebSocketService& _link;
    QPointer<MixStatusStore> _statusStore;
    QPointer<MixStore> _mixStore;
    std::optional<qint64> _lastRequestMs;  // monotonic
    std::optional<EngineStateReading> _lastEngineState;
    IssueStamp _issueStamp;
};
