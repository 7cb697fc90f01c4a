#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the home hands the current-mix card, gathered from the mix status,
// live mix, playlist, readiness and posture stores. None means the home
// could not tell.
struct CurrentMixCardInputs {
    bool hasStatus = false;
    bool readingCatalog = false;
    qint64 catalogCountRead = 0;

    std::optional<QString> mixName;
    qint64 compsegCount = 0;
    double totalDownbeats = 0;

    QString themeDescription;  // empty: no theme
    std::optional<bool> themeEmbeddingFailed;
    std::optional<QString> steeringEvidence;  // "none", "partial", "full"
    std::optional<qint64> shortfallClips;
    std::optional<QString> shortfallReason;
    std::optional<QString> shortfallCode;
    std::optional<QString> posture;

    std::optional<QStringList> mainPlaylistNames;  // none: never reported
    std::optional<QStringList> vocalsPlaylistNames;
    std::optional<QString> mainRebuildLabel;
    std::optional<QString> vocalsRebuildLabel;

    std::optional<QString> readyBlocker;
    bool mixRunning = false;
    bool generating = false;
    bool startRefused = false;
    bool statusUnavailable = false;

    QString nextMixName;
    bool connected = false;
    bool engineReachable = false;
    std::optional<bool> isPlaying;
    std::optional<QString> audioState;  // "ready", "parked", "waking", "lost"
    std::optional<double> audioWakingSeconds;
    std::optional<bool> playQueued;
    std::optional<bool> streamOpen;
    std::optional<bool> streamDead;
    std::optional<bool> outputDegraded;
    bool audioDropoutActive = false;
    QString audioHealth;  // "healthy", "parked", "restarting", …
    bool engineOnAnotherMachine = false;
};
