/*
 * Turns the summary object of a scan into a `ScanSummary`. Counters, failure text and both error
 * lists are read whatever the status says, so a failed scan can still carry partial results.
 */
#include "models/onboarding/scan_summary.h"

#include "models/onboarding/scan_wire_reads.h"
#include "utils/engine_excerpt.h"
#include "utils/json_value_text.h"

namespace {

// A missing or mistyped list gives an empty one, so the caller can append the result without a
// test.
QList<ScanFileFailure> summaryFailuresOf(simdjson::dom::object summary, std::string_view key)
{
    using namespace ScanWireReads;
    QList<ScanFileFailure> failures;
    const std::optional<simdjson::dom::element> entries = valueOf(summary, key);
    if (!entries || !entries->is_array())
        return failures;
    const simdjson::dom::array items = entries->get_array().value_unsafe();
    for (simdjson::dom::element entry : items) {
        if (!entry.is_object())
            continue;
        const Object object = entry.get_object().value_unsafe();
        const std::optional<simdjson::dom::element> error = valueOf(object, "error");
        // An entry without an error, or with a null one, is kept with "?" as its text, so the file
        // still counts as failed.
        failures.append({itemLabelOf(object), error ? EngineExcerpt::of(*error) : QStringLiteral("?"),
                         nonEmptyTextOf(object, "fault"), nonEmptyTextOf(object, "remedy")});
    }
    return failures;
}

}  // namespace

ScanSummary ScanSummary::fromJson(simdjson::dom::object json)
{
    using namespace ScanWireReads;
    ScanSummary summary;
    // An absent status is an empty optional, which equals no text, so the scan then reads as not
    // failed.
    summary.failed = textOf(json, "status") == QStringLiteral("error");
    summary.code = textOf(json, "code");
    summary.message = failureMessageOf(json);
    summary.counters = ScanCounters::fromJson(json);
    summary.fileFailures = summaryFailuresOf(json, "analyze_errors");
    summary.fileFailures.append(summaryFailuresOf(json, "localize_errors"));
    if (const std::optional<simdjson::dom::element> byExt = valueOf(json, "unsupported_by_ext"); byExt && byExt->is_object()) {
        QStringList extensions;
        const Object members = byExt->get_object().value_unsafe();
        for (const auto member : members)
            extensions.append(jsonQString(member.key));
        extensions.sort();
        // An empty object gives an empty list here, while an absent one leaves the optional unset.
        summary.unsupportedExts = extensions;
    }
    return summary;
}
