/*
 * Turns one model entry of the engine's answer into a checked selection, and words it for the
 * user. `fromWire` throws at the first value outside its known lists, which is what lets
 * `deviceLabel` treat an unknown backend or vendor as a programming error. The fallback code is
 * looser: any text is stored, and `fallbackLine` decides whether there is a sentence for it.
 */
#include "models/library/processing_model_selection.h"

#include "models/library/posture_wire_exception.h"
#include "utils/json_object_reader.h"

#include <QStringList>

#include <stdexcept>
#include <simdjson.h>

ProcessingModelSelection ProcessingModelSelection::fromWire(simdjson::dom::element value)
{
    if (!value.is_object())
        throw PostureWireException(QStringLiteral("processing model quality is missing"));
    // The unchecked access relies on the object test above.
    const JsonObjectReader reader(value.get_object().value_unsafe());
    if (!reader.contains("quality_class"))
        throw PostureWireException(QStringLiteral("processing model quality is missing"));
    ProcessingModelSelection selection;
    const std::optional<simdjson::dom::element> quality = reader.field("quality_class");
    // A null quality is accepted and leaves `qualityClass` empty, whereas a missing key was
    // already refused above.
    if (!quality->is_null()) {
        selection.qualityClass = reader.optionalString("quality_class");
        static const QStringList kQualities{QStringLiteral("high"), QStringLiteral("medium"), QStringLiteral("low")};
        if (!selection.qualityClass || !kQualities.contains(*selection.qualityClass))
            throw PostureWireException(QStringLiteral("processing model quality is invalid"));
    }
    static const QStringList kBackends{QStringLiteral("cpu"), QStringLiteral("cuda"), QStringLiteral("mps"),
                                       QStringLiteral("rocm"), QStringLiteral("vulkan")};
    // A missing or non-text backend becomes an empty string, which is not in the list, so it fails
    // with the same message as an unknown name.
    selection.backend = reader.optionalString("backend").value_or(QString());
    if (!kBackends.contains(selection.backend))
        throw PostureWireException(QStringLiteral("processing model backend is invalid"));
    // The vendor is read for this backend alone; with "cuda", a sent "gpu_vendor" is ignored and
    // does not affect equality.
    if (selection.backend == QStringLiteral("vulkan")) {
        selection.gpuVendor = reader.optionalString("gpu_vendor");
        // An empty optional differs from both names, so a missing vendor throws too.
        if (selection.gpuVendor != QStringLiteral("amd") && selection.gpuVendor != QStringLiteral("nvidia"))
            throw PostureWireException(QStringLiteral("Vulkan GPU vendor is invalid"));
    }
    const std::optional<simdjson::dom::element> fallback = reader.field("gpu_fallback_code");
    // Absent and null both mean no fallback. An unfamiliar text is kept instead of refused, so a
    // new code does not make the whole posture unreadable.
    if (fallback && !fallback->is_null()) {
        if (!fallback->is_string())
            throw PostureWireException(QStringLiteral("processing model fallback code is invalid"));
        selection.gpuFallbackCode = reader.optionalString("gpu_fallback_code");
    }
    return selection;
}

// "vulkan" needs the vendor to choose a label, and gives the same wording as "rocm" for "amd" and
// as "cuda" for "nvidia". A default-constructed selection has an empty backend and so throws; call
// this on one that came from `fromWire`.
QString ProcessingModelSelection::deviceLabel() const
{
    if (backend == QStringLiteral("cpu"))
        return QStringLiteral("Processor");
    if (backend == QStringLiteral("cuda"))
        return QStringLiteral("NVIDIA graphics card");
    if (backend == QStringLiteral("mps"))
        return QStringLiteral("Apple graphics chip");
    if (backend == QStringLiteral("rocm"))
        return QStringLiteral("AMD graphics card");
    if (backend == QStringLiteral("vulkan")) {
        if (gpuVendor == QStringLiteral("amd"))
            return QStringLiteral("AMD graphics card");
        if (gpuVendor == QStringLiteral("nvidia"))
            return QStringLiteral("NVIDIA graphics card");
        throw std::logic_error("Unrecognized Vulkan GPU vendor");
    }
    throw std::logic_error("Unrecognized processing backend");
}

std::optional<QString> ProcessingModelSelection::fallbackLine() const
{
    if (!gpuFallbackCode)
        return std::nullopt;
    const QString& code = *gpuFallbackCode;
    if (code == QStringLiteral("card_too_small"))
        return QStringLiteral("Your graphics card doesn't have enough memory, so songs are prepared on the processor.");
    if (code == QStringLiteral("card_unsupported"))
        return QStringLiteral("Quorbel can't use your graphics card, so songs are prepared on the processor.");
    if (code == QStringLiteral("driver_unavailable") || code == QStringLiteral("runtime_missing"))
        return QStringLiteral("Quorbel couldn't start the graphics card, so songs are prepared on the processor. "
                              "Updating your graphics driver or reinstalling Quorbel may help.");
    if (code == QStringLiteral("card_not_answering"))
        return QStringLiteral("The graphics card didn't respond, so songs are prepared on the processor.");
    // A code without a sentence gives none, the same result as having no code, so callers cannot
    // tell the two apart here.
    return std::nullopt;
}
