#pragma once

#include "utils/json_dom_fwd.h"

#include <QString>

#include <optional>

// What a finished library scan counted, as its "completed" push, its
// summary and a "success" scan reply give it. Read leniently (see
// `ScanWireReads`): an unreadable count is zero or absent.
struct ScanCounters {
    qint64 scanned = 0;
    qint64 matched = 0;
    qint64 noMatch = 0;
    qint64 cloudErrors = 0;
    qint64 errors = 0;
    qint64 localized = 0;
    qint64 cataloged = 0;
    qint64 analyzed = 0;
    qint64 onboarded = 0;
    qint64 backfillPending = 0;
    std::optional<qint64> unsupportedFiles;  // the key is present
    bool backfillRunning = false;
    std::optional<qint64> requiredToMix;
    std::optional<qint64> readyToMix;
    // A scan that stopped early: its reason, and what is known of the stop.
    std::optional<QString> stoppedReason;
    std::optional<qint64> stoppedRemaining;
    std::optional<QString> stoppedMessage;
    std::optional<QString> stoppedFaultKind;

    static ScanCounters fromJson(simdjson::dom::object json);
};
