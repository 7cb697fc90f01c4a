#pragma once

#include "widgets/home/home_lifecycle.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

// What the home host hands its page at every rebuild: the layout, the
// status words, the cards it built, and the song-preparation and readiness
// figures. The page reads no store.
//
// The views are the host's cards. The page takes each one into its list
// the first time it is given; a slot given a different view (or none)
// deletes the one it held, so a card the host keeps between rebuilds stays
// where it is with its own state.
struct HomeDashboardPageInputs {
    HomeLifecycle lifecycle = HomeLifecycle::growing;
    QString connectionStatus;            // "connected", "reconnecting", "disconnected"
    std::optional<QString> healthText;   // one health word for the status line

    QPointer<QWidget> updateBanner;
    QPointer<QWidget> resumeCard;
    QPointer<QWidget> currentMixCard;
    QPointer<QWidget> playlistShelf;
    QPointer<QWidget> guestAccessSection;
    QPointer<QWidget> entryCard;         // shown in the first-run layout instead of the page's own

    QStringList activityLines;           // newest first
    QStringList livePoolNames;
    QStringList poolRebuildLabels;
    QStringList addablePlaylistNames;

    qint64 processingDone = 0;
    qint64 processingTotal = 0;
    double etaSeconds = 0;
    bool etaIsEstimate = false;
    bool pausedForMix = false;
    bool userStopped = false;
    std::optional<QString> haltCode;
    std::optional<QString> haltRemedy;
    std::optional<QString> skippedReason;
    bool gaveUp = false;
    std::optional<QString> phase;
    std::optional<qint64> phaseIndex;
    std::optional<qint64> phaseTotal;

    qint64 libraryTotal = 0;
    qint64 mixReady = 0;
    std::optional<qint64> mainReady;
    bool readinessKnown = false;
    bool readinessWarming = false;
    std::optional<QString> posture;      // "full", "fast_start", "pinned_main_only", "main_only_host"
    qint64 gpuRedoPending = 0;
    bool canProcessNow = false;
};
