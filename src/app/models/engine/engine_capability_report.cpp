/*
 * Builds the capability report from an engine reply and words it for the banner and the log. The
 * three keys of the reply are read independently, and one usable key is enough for a report. Each
 * list entry becomes a DegradedCapability, and the banner later picks its sentence from the names
 * gathered that way.
 */
#include "models/engine/engine_capability_report.h"

#include "utils/json_object_reader.h"

#include <QSet>
#include <QStringList>
#include <simdjson.h>

namespace {

const QString kStemSeparation = QStringLiteral("stem_separation");
const QString kSpeechToText = QStringLiteral("speech_to_text");

}  // namespace

std::optional<EngineCapabilityReport> EngineCapabilityReport::fromCapabilitiesReply(simdjson::dom::object reply)
{
    const JsonObjectReader reader(reply);
    const std::optional<simdjson::dom::array> list = reader.optionalArray("degraded_capabilities");
    const std::optional<QString> probe = reader.optionalString("capability_probe");
    std::optional<SeparationPlacement> placement;
    if (const std::optional<simdjson::dom::element> value = reader.field("separation_placement"))
        placement = SeparationPlacement::fromJson(*value);
    // An empty list still counts as information: {"degraded_capabilities": []} gives a report with
    // nothing degraded and the phase "unknown".
    if (!list && !probe && !placement)
        return std::nullopt;

    EngineCapabilityReport report;
    if (list) {
        const simdjson::dom::array entries = *list;
        for (const simdjson::dom::element entry : entries)
            report.degraded.push_back(DegradedCapability::fromJson(entry));
    }
    report.phase = probe.value_or(kUnknownPhase);
    report.separationPlacement = std::move(placement);
    return report;
}

QString EngineCapabilityReport::degradedBannerText() const
{
    // A set counts repeated entries for one capability once, so two "stem_separation" entries
    // still get the specific sentence.
    QSet<QString> names;
    for (const DegradedCapability& entry : degraded)
        names.insert(entry.capability);
    if (names.size() == 1 && names.contains(kStemSeparation))
        return QStringLiteral("Preparing songs for mashups isn't working on this computer. Install Quorbel again to repair it.");
    if (names.size() == 1 && names.contains(kSpeechToText))
        return QStringLiteral("Getting lyrics isn't working on this computer. Install Quorbel again to repair it.");
    // Used for several different names, for a name without its own sentence and also for an empty
    // list; the probe phase is not looked at here, which is what reportsDegradation adds.
    return QStringLiteral("Some parts of Quorbel aren't working on this computer. Install Quorbel again to repair it.");
}

QString EngineCapabilityReport::toString() const
{
    QStringList entries;
    for (const DegradedCapability& entry : degraded)
        entries.append(entry.toString());
    return QStringLiteral("EngineCapabilityReport(phase: ") + phase + QStringLiteral(", degraded: [")
        + entries.join(QStringLiteral(", ")) + QStringLiteral("])");
}
