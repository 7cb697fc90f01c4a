#pragma once

#include "models/onboarding/library_resume_state.h"
#include "models/onboarding/scan_file_failure.h"
#include "models/onboarding/scan_stage.h"

#include <QList>
#include <QString>
#include <QStringList>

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

    [[nodiscard]] bool scanRunning() const { return scanStageIsRunning(stage); }
};
