/*
 * Fills a scan's counts from one flat JSON object. There is no failure result, so a caller gets a
 * complete record even from an empty object.
 */
#include "models/onboarding/scan_counters.h"

#include "models/onboarding/scan_wire_reads.h"

ScanCounters ScanCounters::fromJson(simdjson::dom::object json)
{
    using namespace ScanWireReads;
    ScanCounters counters;
    counters.scanned = countOf(json, "scanned");
    counters.matched = countOf(json, "matched");
    counters.noMatch = countOf(json, "no_match");
    counters.cloudErrors = countOf(json, "cloud_error");
    counters.errors = countOf(json, "errors");
    counters.localized = countOf(json, "localized");
    counters.cataloged = countOf(json, "cataloged");
    counters.analyzed = countOf(json, "analyzed");
    counters.onboarded = countOf(json, "onboarded_to_library");
    counters.backfillPending = countOf(json, "backfill_pending");
    // countOf returns a plain number, so without the key test an absent member would look like a
    // count of zero.
    if (hasKey(json, "unsupported_files"))
        counters.unsupportedFiles = countOf(json, "unsupported_files");
    counters.backfillRunning = flagOf(json, "backfill_running");
    counters.requiredToMix = optionalCountOf(json, "required_to_mix");
    counters.readyToMix = optionalCountOf(json, "ready_to_mix");
    counters.stoppedReason = nonEmptyTextOf(json, "stopped_reason");
    // The details of a stop are read only when a reason is given. ScanProgressEvent passes its
    // whole push here, and without this test the "message" of an ordinary push would become a stop
    // message.
    if (counters.stoppedReason) {
        counters.stoppedRemaining = optionalCountOf(json, "stopped_remaining");
        counters.stoppedMessage = nonEmptyTextOf(json, "message");
        counters.stoppedFaultKind = nonEmptyTextOf(json, "stopped_fault_kind");
    }
    return counters;
}
