#pragma once

#include "models/mix/library_resume.h"
#include "models/mix/mix_status_reply.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class CatalogProcessingStore;
class EngineEventLogStore;
class MixStatusStore;
class MixStore;
class PlaylistStore;
class ProcessingPostureStore;
class ReadinessStore;

// The live mix store's values the home tab shows. The home compares one
// snapshot with the next, so a playhead report that changes none of them
// rebuilds nothing.
struct HomeMixFacts {
    QString connectionStatus;
    bool playing = false;
    QString engineHealth;
    std::optional<QString> audioState;
    std::optional<double> audioWakingSeconds;
    bool playQueued = false;
    bool audioStreamDead = false;
    bool audioDropoutActive = false;
    std::optional<bool> needsLibraryOnboarding;
    LibraryResume libraryResume;
    std::optional<bool> canProcessNow;
    std::optional<QString> mixName;
    QString serverAddress;

    [[nodiscard]] static HomeMixFacts of(const MixStore& mix);
    bool operator==(const HomeMixFacts&) const = default;
};

// The playlist store's values the home tab shows, compared the same way.
struct HomePlaylistFacts {
    QStringList playlists;
    QStringList mainLane;
    QStringList vocalsLane;
    std::optional<QString> mainRebuildLabel;
    std::optional<QString> vocalsRebuildLabel;
    std::optional<qint64> readmitCount;

    [[nodiscard]] static HomePlaylistFacts of(const PlaylistStore& playlists);
    bool operator==(const HomePlaylistFacts&) const = default;
};

// Everything the home tab's rules read, gathered from the stores at one
// rebuild. A store that is not provided leaves its defaults.
struct HomeDashboardFacts {
    HomeMixFacts mix;
    HomePlaylistFacts playlists;

    struct Status {
        bool provided = false;
        bool loaded = false;
        bool unavailable = false;
        std::optional<QString> mixName;
        qint64 compsegCount = 0;
        double totalDownbeats = 0;
        MixStatusReply::Theme theme;
        std::optional<QStringList> mainPool;
        std::optional<QStringList> vocalsPool;
        MixStatusReply::Generation generation;
        bool engineReachable = false;
        std::optional<bool> playing;
        MixStatusReply::Audio audio;
        std::optional<QString> warmPhase;
    } status;

    struct Readiness {
        qint64 total = 0;
        qint64 mixReady = 0;
        std::optional<qint64> mainReady;
        bool known = false;
        bool warming = false;
    } readiness;

    struct Processing {
        qint64 pending = 0;
        qint64 inProgress = 0;
        qint64 done = 0;
        qint64 failed = 0;
        double etaSeconds = 0;
        bool etaIsPreMeasurement = false;
        bool live = false;
        bool userStopped = false;
        std::optional<QString> halted;
        std::optional<QString> haltReason;
        std::optional<QString> skipped;
        bool gaveUp = false;
        std::optional<QString> phase;
        std::optional<qint64> phaseIndex;
        std::optional<qint64> phaseTotal;
    } processing;

    std::optional<QString> posture;
    qint64 gpuRedoPending = 0;
    QStringList eventLines;  // newest first, events without a line left out
    bool engineOnAnotherMachine = false;

    // The stores that are provided; any may be null but the live mix store's.
    struct Stores {
        const MixStore* mix = nullptr;
        const MixStatusStore* mixStatus = nullptr;
        const ReadinessStore* readiness = nullptr;
        const CatalogProcessingStore* processing = nullptr;
        const ProcessingPostureStore* posture = nullptr;
        const PlaylistStore* playlists = nullptr;
        const EngineEventLogStore* events = nullptr;
    };
    [[nodiscard]] static HomeDashboardFacts read(const Stores& stores);
};
