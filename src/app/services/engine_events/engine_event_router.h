#pragma once

#include "state/scan_library_store.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class CatalogProcessingStore;
class EngineEventLogStore;
class EngineFrame;
class EligiblePoolStore;
class MixLibraryStore;
class MixOverviewStore;
class MixStatusPoller;
class MixStatusStore;
class MixStore;
class OverviewRefetch;
class PlaylistStore;
class QueuedDropsStore;
class ReadinessStore;
class RegenerateStore;
class WebSocketService;

// Takes the engine's pushed events off the link and hands each to the store
// operation it feeds, by event name. Every store is optional: a step whose
// store is absent does nothing. A push it cannot read is dropped with a
// warning and counted on the link; what no store applied is counted as
// unhandled. It never waits: the requests it starts run on their own.
class EngineEventRouter final : public QObject {
    Q_OBJECT

public:
    struct Sinks {
        QPointer<MixStore> mix;
        QPointer<MixStatusStore> mixStatus;
        QPointer<MixStatusPoller> mixStatusPoller;
        QPointer<EligiblePoolStore> eligiblePool;
        QPointer<QueuedDropsStore> queuedDrops;
        QPointer<EngineEventLogStore> eventLog;
        QPointer<ReadinessStore> readiness;
        QPointer<MixOverviewStore> overview;
        QPointer<MixLibraryStore> mixLibrary;
        QPointer<RegenerateStore> regenerate;
        QPointer<PlaylistStore> playlists{};
        QPointer<CatalogProcessingStore> catalogProcessing{};
        QPointer<ScanLibraryStore> scanLibrary{};
    };

    EngineEventRouter(WebSocketService& link, Sinks sinks, QObject* parent = nullptr);
    ~EngineEventRouter() override;

    // The live mix page puts its own regeneration store here each time it builds.
    void setRegenerateStore(RegenerateStore* store) { _sinks.regenerate = store; }
    // The onboarding screens install their scan store while they live, and
    // take it out again with the same store; another store is left in place.
    void setScanLibraryStore(ScanLibraryStore* store) { _sinks.scanLibrary = store; }
    void clearScanLibraryStore(const ScanLibraryStore* store);
    [[nodiscard]] ScanLibraryStore* scanLibraryStore() const { return _sinks.scanLibrary; }

    [[nodiscard]] const std::optional<QString>& lastMixName() const { return _lastMixName; }
    [[nodiscard]] const OverviewRefetch& overviewRefetch() const { return *_overviewRefetch; }

signals:
    // A mix view named another mix than the last one on this socket.
    void mixSwitched();
    // The engine says the state of a song request changed, or one is playing.
    void requestStateChanged();
    // A song request was fulfilled; `fulfilledAt` in epoch seconds when given.
    void requestFulfilled(const QString& collection, const QString& clipId, std::optional<double> fulfilledAt);
    // The host's mix quality setting, as the engine broadcast it.
    void mixQualityBroadcast(const QString& mixQuality);
    // Songs were analysed, localised or processed: library results may be stale.
    void libraryCatalogChanged();

private:
    void subscribe(const char* event, bool (EngineEventRouter::*handler)(const EngineFrame&));

    bool onMixViewUpdated(const EngineFrame& frame);
    bool onPoolChanged(const EngineFrame& frame);
    bool onActivationChanged(const EngineFrame& frame);
    bool onTransitionEvent(const EngineFrame& frame);
    bool onRequestStateChanged(const EngineFrame& frame);
    bool onRequestEvent(const EngineFrame& frame);
    bool onQueuedDropsStateChanged(const EngineFrame& frame);
    bool onRegenerateProgress(const EngineFrame& frame);
    bool onScanProgress(const EngineFrame& frame);
    bool onProcessingProgress(const EngineFrame& frame);
    bool onReadinessSnapshot(const EngineFrame& frame);
    bool onSelectedVocalsApplied(const EngineFrame& frame);
    bool onQueuedDropEvent(const EngineFrame& frame);
    bool onMixQualityChanged(const EngineFrame& frame);
    bool onTargetBpmChanged(const EngineFrame& frame);
    bool onEngineHealthChanged(const EngineFrame& frame);
    bool onStemDecodeFailure(const EngineFrame& frame);
    bool onAudioDropout(const EngineFrame& frame);
    bool onGenerationBackpressure(const EngineFrame& frame);

    void recordOverlayLoss(const EngineFrame& frame);
    // Logs a part of a push that could not be read and counts it as dropped.
    void warnDropped(const QString& text, const QString& consequence);

    WebSocketService& _link;
    Sinks _sinks;
    OverviewRefetch* _overviewRefetch;
    // None at start and after every socket reset, so the first view of each
    // socket counts as a switch to another mix.
    std::optional<QString> _lastMixName;
};
