/*
 * Reads one scan push into a flat record. Only the id and the stage are required; the other
 * members fall back to a default or stay unset. The same object also goes to ScanPreparation and
 * ScanCounters, so a member such as "no_match" lands both in the event and in its counters.
 */
#include "models/onboarding/scan_progress_event.h"

#include "models/onboarding/scan_wire_reads.h"

std::optional<ScanProgressEvent> ScanProgressEvent::fromJson(simdjson::dom::object json)
{
    using namespace ScanWireReads;
    std::optional<QString> id = textOf(json, "progress_event_id");
    std::optional<QString> stage = textOf(json, "stage");
    // Absence or a wrong type stops the read, but an empty id or stage passes, since textOf keeps
    // empty texts.
    if (!id || !stage)
        return std::nullopt;
    ScanProgressEvent event;
    event.progressEventId = std::move(*id);
    event.stage = std::move(*stage);
    event.total = countOf(json, "total");
    event.filesFound = optionalCountOf(json, "files_found");
    event.directory = textOf(json, "directory");
    event.unsupportedFiles = countOf(json, "unsupported_files");
    event.requiredToMix = optionalCountOf(json, "required_to_mix");
    event.index = countOf(json, "index");
    event.file = textOf(json, "file");
    event.resultStatus = textOf(json, "result_status");
    if (hasKey(json, "localizable"))
        event.localizable = countOf(json, "localizable");
    event.noMatch = countOf(json, "no_match");
    event.itemLabel = itemLabelOf(json);
    // Taken whether or not the scan stopped; counters.stoppedMessage holds the same text only when
    // a "stopped_reason" came with it.
    event.message = nonEmptyTextOf(json, "message");
    event.errorMessage = nonEmptyTextOf(json, "error_message");
    event.failureKind = nonEmptyTextOf(json, "failure_kind");
    event.failureRemedy = nonEmptyTextOf(json, "failure_remedy");
    event.code = textOf(json, "code");
    event.neededBytes = optionalCountOf(json, "needed_bytes");
    event.freeBytes = optionalCountOf(json, "free_bytes");
    event.consecutiveFailures = optionalCountOf(json, "consecutive_failures");
    event.pending = countOf(json, "pending");
    event.failed = countOf(json, "failed");
    event.localized = countOf(json, "localized");
    event.onboarded = countOf(json, "onboarded_to_library");
    // Both run whatever the stage is, so a push without their members leaves them at their
    // defaults.
    event.preparation = ScanPreparation::fromJson(json);
    event.counters = ScanCounters::fromJson(json);
    return event;
}
