#pragma once

#include "models/onboarding/scan_counters.h"
#include "models/onboarding/scan_preparation.h"
#include "utils/json_dom_fwd.h"

#include <QString>

#include <optional>

// A "scan_progress" push: the scan it belongs to, its stage, and what the
// stages say (each stage reads its own members). Read leniently: only an
// event without a text id or stage is no event.
struct ScanProgressEvent {
    QString progressEventId;
    QString stage;

    qint64 total = 0;
    std::optional<qint64> filesFound;
    std::optional<QString> directory;  // any text, empty included
    qint64 unsupportedFiles = 0;
    std::optional<qint64> requiredToMix;
    qint64 index = 0;
    std::optional<QString> file;
    std::optional<QString> resultStatus;
    std::optional<qint64> localizable;  // the key is present (null reads as zero)
    qint64 noMatch = 0;
    // The file name, else the song's label, else a placeholder.
    QString itemLabel;
    // Non-empty texts.
    std::optional<QString> message;
    std::optional<QString> errorMessage;
    std::optional<QString> failureKind;
    std::optional<QString> failureRemedy;
    std::optional<QString> code;  // any text
    std::optional<qint64> neededBytes;
    std::optional<qint64> freeBytes;
    std::optional<qint64> consecutiveFailures;
    qint64 pending = 0;
    qint64 failed = 0;
    qint64 localized = 0;
    qint64 onboarded = 0;
    ScanPreparation preparation;
    ScanCounters counters;

    static std::optional<ScanProgressEvent> fromJson(simdjson::dom::object json);
};
