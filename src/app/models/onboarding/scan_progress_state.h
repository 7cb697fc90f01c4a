#pragma once

#include "models/onboarding/library_resume_state.h"
#include "models/onboarding/scan_file_failure.h"
#include "models/onboarding/scan_stage.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>

// Everything known about the followed library scan, as one snapshot. A
// snapshot is never changed once published: the scan store publishes a new
// one for every change, and screens compare snapshots by identity.
struct ScanProgressState {
    ScanStage stage = ScanStage::idle;
    qint64 scanned = 0;
    qint64 total = 0;
    std::optional<QString> currentFile;
    std::optional<qint64> filesFound;
    std::optional<QString> directory;
    qint64 prepared = 0;
    qint64 prepareTotal = 0;
    std::optional<QString> currentItem;
    qint64 prepareFailed = 0;
    std::optional<QString> prepareFailureKind;
    qint64 prepareFailureStreak = 0;
    std::optional<QString> prepareFailureRemedy;
    std::optional<QString> prepareEscalationKind;
    std::optional<QString> prepareEscalationMessage;
    bool prepareDeferred = false;
    std::optional<double> prepareSecondsPerItem;
    std::optional<double> prepareEtaSeconds;
    std::optional<double> prepareEtaLowSeconds;
    std::optional<double> prepareEtaHighSeconds;
    bool prepareEtaPartial = false;
    qint64 prepareUntimedSongs = 0;
    bool prepareSeparationPending = false;
    bool prepareSeparationUnmeasured = false;
    qint64 matchedSoFar = 0;
    qint64 matched = 0;
    qint64 noMatch = 0;
    qint64 cloudErrors = 0;
    qint64 errors = 0;
    qint64 localized = 0;
    qint64 cataloged = 0;
    qint64 analyzed = 0;
    qint64 onboarded = 0;
    qint64 unsupportedFiles = 0;
    QStringList unsupportedExts;
    qint64 backfillPending = 0;
    bool backfillRunning = false;
    bool backfillDone = false;
    qint64 backfillFailed = 0;
    std::optional<QString> backfillError;
    QList<ScanFileFailure> fileFailures;
    std::optional<QString> stoppedReason;
    std::optional<qint64> stoppedRemaining;
    std::optional<QString> stoppedMessage;
    std::optional<QString> stoppedFaultKind;
    std::optional<qint64> diskNeededBytes;
    std::optional<qint64> diskFreeBytes;
    std::optional<QString> diskDirectory;
    std::optional<qint64> requiredToMix;
    std::optional<qint64> libraryReadyToMix;
    LibraryResumeState resume;
    QStringList unknownStages;  // at most five
    std::optional<QString> errorMessage;
    std::optional<QString> code;

    // The songs a mix needs when the engine names no minimum of its own.
    static constexpr qint64 kDefaultRequiredToMix = 20;

    [[nodiscard]] bool scanRunning() const { return scanStageIsRunning(stage); }

    // Files scanned of those to scan, 0 to 1; none before the total is known.
    [[nodiscard]] std::optional<double> fraction() const { return boundedFraction(scanned, total); }
    // Songs prepared of those to prepare, 0 to 1; none before the total is known.
    [[nodiscard]] std::optional<double> prepareFraction() const { return boundedFraction(prepared, prepareTotal); }
    // Songs ready for a mix, as the engine counts them when it says.
    [[nodiscard]] qint64 readyCount() const { return libraryReadyToMix.value_or(localized); }
    [[nodiscard]] qint64 neededCount() const { return requiredToMix.value_or(kDefaultRequiredToMix); }
    // Enough songs are ready to play a first mix.
    [[nodiscard]] bool meetsMinClips() const { return readyCount() >= neededCount(); }
    // A finished scan that found no audio file at all; a scan that did not
    // say how many it found never counts.
    [[nodiscard]] bool foundNoMusic() const
    {
        return stage == ScanStage::completed && filesFound == 0 && !stoppedReason && errors == 0 && fileFailures.isEmpty()
               && localized == 0;
    }
    // The songs a halted preparation left, or "unknown".
    [[nodiscard]] QString stoppedRemainingLabel() const
    {
        return stoppedRemaining ? QString::number(*stoppedRemaining) : QStringLiteral("unknown");
    }

private:
    [[nodiscard]] static std::optional<double> boundedFraction(qint64 done, qint64 all)
    {
        if (all < 1)
            return std::nullopt;
        return std::clamp(double(done) / double(all), 0.0, 1.0);
    }
};
