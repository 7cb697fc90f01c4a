/*
 * Reads the status, the push id and the summary from the same reply object.
 */
#include "models/onboarding/scan_reply.h"

#include "models/onboarding/scan_wire_reads.h"

ScanReply ScanReply::fromJson(simdjson::dom::object json)
{
    using namespace ScanWireReads;
    return ScanReply{textOf(json, "status"), nonEmptyTextOf(json, "progress_event_id"), ScanSummary::fromJson(json)};
}
