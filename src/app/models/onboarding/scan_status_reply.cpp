/*
 * Reads a scan status reply in two steps: the status and the folder from every reply, the rest
 * only after "success".
 */
#include "models/onboarding/scan_status_reply.h"

#include "models/onboarding/library_resume_report.h"
#include "models/onboarding/scan_status_directory.h"
#include "models/onboarding/scan_wire_reads.h"

ScanStatusReply ScanStatusReply::fromJson(simdjson::dom::object json)
{
    using namespace ScanWireReads;
    ScanStatusReply reply;
    reply.status = textOf(json, "status").value_or(QString());
    reply.success = reply.status == QStringLiteral("success");
    reply.directory = scanStatusDirectory(json);
    // From here on a failed reply keeps its defaults: `running` is false and the resume, event id,
    // preparation and summary stay empty. The folder is read above this return so that a failure
    // can still name it.
    if (!reply.success)
        return reply;
    reply.resume = libraryResumeOf(json);
    reply.running = flagOf(json, "running");
    reply.progressEventId = nonEmptyTextOf(json, "progress_event_id");
    // `value_unsafe` does not check for an error, so the type test has to come first.
    if (const std::optional<simdjson::dom::element> prepare = valueOf(json, "prepare"); prepare && prepare->is_object())
        reply.preparation = ScanPreparation::fromJson(prepare->get_object().value_unsafe());
    if (const std::optional<simdjson::dom::element> summary = valueOf(json, "summary"); summary && summary->is_object())
        reply.summary = ScanSummary::fromJson(summary->get_object().value_unsafe());
    return reply;
}
