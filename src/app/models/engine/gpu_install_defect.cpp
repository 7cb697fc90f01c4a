/*
 * Reads the engine's graphics card report and derives from it a signature and a name to show. The
 * kind alone can end the decoding; the other fields fall back to an empty list, "unknown" or none.
 * The signature is built from all five fields.
 */
#include "models/engine/gpu_install_defect.h"

#include "utils/json_object_reader.h"
#include "utils/json_value_text.h"

#include <simdjson.h>

namespace {

QStringList nonBlankNames(const JsonObjectReader& reader)
{
    QStringList names;
    const auto all = reader.optionalStringList("gpu_names");
    if (!all)
        return names;
    for (const QString& name : *all) {
        // Trimming serves the blank test alone: a kept name retains its outer spaces.
        if (!name.trimmed().isEmpty())
            names.append(name);
    }
    return names;
}

}  // namespace

GpuInstallDefect::GpuInstallDefect(QString kind, QStringList gpuNames, QString evidenceSource,
                                   std::optional<QString> torchVersion, std::optional<QString> torchCudaBuild)
    : _kind(std::move(kind))
    , _gpuNames(std::move(gpuNames))
    , _evidenceSource(std::move(evidenceSource))
    , _torchVersion(std::move(torchVersion))
    , _torchCudaBuild(std::move(torchCudaBuild))
{
}

std::optional<GpuInstallDefect> GpuInstallDefect::fromJson(simdjson::dom::element value)
{
    // Has to come first, because the object is taken without a check further down.
    if (!value.is_object())
        return std::nullopt;
    auto kind = jsonTrimmedString(value, "kind");
    if (!kind)
        return std::nullopt;
    return GpuInstallDefect(std::move(*kind), nonBlankNames(JsonObjectReader(value.get_object().value_unsafe())),
                            jsonTrimmedString(value, "evidence_source").value_or(kUnknownEvidence),
                            jsonTrimmedString(value, "torch_version"), jsonTrimmedString(value, "torch_cuda_build"));
}

QString GpuInstallDefect::signature() const
{
    // Stands in for an absent version so that each field keeps its place: kind "a", card "b",
    // unknown evidence and no versions give "a|b|unknown|null|null". The order of the cards counts
    // too.
    const QString nullText = QStringLiteral("null");
    return _kind + QLatin1Char('|') + _gpuNames.join(QLatin1Char(',')) + QLatin1Char('|') + _evidenceSource
        + QLatin1Char('|') + _torchVersion.value_or(nullText) + QLatin1Char('|') + _torchCudaBuild.value_or(nullText);
}

QString GpuInstallDefect::displayName() const
{
    // Reached when the report had no name list and also when it held only blanks, as nonBlankNames
    // returns an empty list for both.
    if (_gpuNames.isEmpty())
        return QStringLiteral("NVIDIA graphics card");
    return _gpuNames.join(QStringLiteral(", "));
}
