/*
 * Turns the two reply forms that can report an unfinished preparation into one resume state. A
 * "resume" member is tried first and settles the answer whatever its type; the "library_resume_"
 * keys are read only without it. An object there and the flat keys both end in resumeFrom, which
 * sorts the pending value into a count, a flag or something uncountable.
 */
#include "models/onboarding/library_resume_report.h"

#include "models/onboarding/scan_wire_reads.h"
#include "utils/engine_excerpt.h"
#include "utils/app_log.h"
#include "utils/json_type_names.h"

#include <limits>

namespace {

// A pending value of the engine's resume report: a count, a flag, or
// something that cannot be counted (logged; pending with no count).
LibraryResumeState resumeFrom(std::optional<simdjson::dom::element> value, std::optional<QString> directory,
                              const QString& source, bool keyPresent)
{
    if (value && value->is_int64()) {
        // A count below 1 means nothing waits, and the folder is dropped with it: 0 gives the
        // default state, 12 gives pending with 12 remaining.
        if (value->get_int64().value_unsafe() < 1)
            return {};
        return {true, value->get_int64().value_unsafe(), std::move(directory)};
    }
    // simdjson also answers yes here for small non-negative integers, so the signed test has to
    // come first. The count is capped, as a plain conversion could turn negative.
    if (value && value->is_uint64())  // beyond the largest signed integer
        return {true, std::numeric_limits<qint64>::max(), std::move(directory)};
    if (value && value->is_bool()) {
        if (!value->get_bool().value_unsafe())
            return {};
        return {true, std::nullopt, std::move(directory)};
    }
    // Nothing is pending only if the key is absent and no folder is named. A folder alone, or a
    // key without a value, goes on to the log and reads as pending.
    if (!value && !keyPresent && !directory)
        return {};
    AppLog::w(QStringLiteral("scan"), QStringLiteral("resume: ") + source
                                          + QStringLiteral(" reported a pending resume with an uncountable pending value (")
                                          + (value ? EngineExcerpt::of(*value) : QStringLiteral("null"))
                                          + QStringLiteral(") — rendering \"unknown\""));
    return {true, std::nullopt, std::move(directory)};
}

}  // namespace

std::optional<LibraryResumeState> libraryResumeOf(simdjson::dom::object reply)
{
    using namespace ScanWireReads;
    simdjson::dom::element resume;
    if (reply.at_key("resume").get(resume) == simdjson::SUCCESS) {
        if (resume.is_object()) {
            const Object report = resume.get_object().value_unsafe();
            // Presence decides, not the value: once "pending" is there, "remaining" is not
            // consulted.
            const bool hasPending = hasKey(report, "pending");
            return resumeFrom(valueOf(report, hasPending ? "pending" : "remaining"), nonEmptyTextOf(report, "directory"),
                              QStringLiteral("get_scan_status.resume"), hasPending || hasKey(report, "remaining"));
        }
        // A null is an answer, "not pending", and differs from the nullopt below, which means the
        // reply says nothing.
        if (resume.is_null())
            return LibraryResumeState{};
        AppLog::w(QStringLiteral("scan"), QStringLiteral("resume: get_scan_status sent a `resume` of an unexpected type (")
                                              + QString::fromUtf8(JsonTypeNames::of(resume).data(),
                                                                  qsizetype(JsonTypeNames::of(resume).size()))
                                              + QStringLiteral(") — treated as UNKNOWN"));
        return LibraryResumeState{true, std::nullopt, std::nullopt};
    }
    const bool hasPending = hasKey(reply, "library_resume_pending");
    // A folder key alone gets past this test; if its text is empty, resumeFrom still ends at "not
    // pending".
    if (!hasPending && !hasKey(reply, "library_resume_directory"))
        return std::nullopt;
    return resumeFrom(valueOf(reply, "library_resume_pending"), nonEmptyTextOf(reply, "library_resume_directory"),
                      QStringLiteral("get_engine_capabilities"), hasPending);
}
