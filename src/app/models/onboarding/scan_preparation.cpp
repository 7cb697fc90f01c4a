/*
 * Collects the "prepare_" members of a JSON object into one record. The prefix lets the object
 * carry other members beside them, as the push that ScanProgressEvent hands over does.
 */
#include "models/onboarding/scan_preparation.h"

#include "models/onboarding/scan_wire_reads.h"

ScanPreparation ScanPreparation::fromJson(simdjson::dom::object json)
{
    using namespace ScanWireReads;
    ScanPreparation preparation;
    // These counts stay optional, so a total that was not reported can be told from a total of 0.
    preparation.total = optionalCountOf(json, "prepare_total");
    preparation.done = optionalCountOf(json, "prepare_done");
    preparation.failed = optionalCountOf(json, "prepare_failed");
    preparation.remaining = optionalCountOf(json, "prepare_remaining");
    preparation.failureKind = nonEmptyTextOf(json, "prepare_failure_kind");
    preparation.failureStreak = optionalCountOf(json, "prepare_failure_streak");
    preparation.secondsPerItem = realOf(json, "prepare_seconds_per_item");
    preparation.etaSeconds = realOf(json, "prepare_eta_seconds");
    preparation.etaLowSeconds = realOf(json, "prepare_eta_low_seconds");
    preparation.etaHighSeconds = realOf(json, "prepare_eta_high_seconds");
    preparation.etaPartial = flagOf(json, "prepare_eta_partial");
    preparation.separationPending = flagOf(json, "prepare_separation_pending");
    preparation.separationUnmeasured = flagOf(json, "prepare_separation_unmeasured");
    // Not optional, unlike the counts above: an absent member reads as 0. The wire key says steps
    // where the field says songs.
    preparation.untimedSongs = countOf(json, "prepare_untimed_steps");
    return preparation;
}
