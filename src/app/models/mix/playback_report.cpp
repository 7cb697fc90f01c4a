/*
 * Reads the three keys of a report and then brings the lane id to its canonical form.
 */
#include "models/mix/playback_report.h"

#include "constants/lane_ids.h"
#include "utils/json_object_reader.h"

#include <simdjson.h>

Expected<PlaybackReport, DecodeError> PlaybackReport::fromJson(simdjson::dom::object playback)
{
    JsonObjectReader reader(playback);
    PlaybackReport report;
    report.activeLaneId = reader.nullableString("active_lane_id");
    report.currentDownbeat = reader.strictOptionalNumber("current_downbeat");
    report.bpm = reader.strictOptionalNumber("bpm");
    if (reader.failed())
        return reader.error();
    // Runs after the failure check, so a mistyped key is returned as an error before an unknown
    // lane can raise.
    if (report.activeLaneId)
        report.activeLaneId = canonicalLaneId(*report.activeLaneId);
    return report;
}
