/*
 * Turns the engine's placement code into a sentence for the user, and holds the fixed wording of
 * the other scan notes.
 */
#include "widgets/onboarding/scan_notes.h"

namespace ScanNotes {

std::optional<QString> separationPlacementText(const std::optional<SeparationPlacement>& placement)
{
    if (!placement)
        return std::nullopt;
    if (placement->code == u"local_gpu")
        return QStringLiteral("Songs are prepared on this computer's graphics card.");
    // Both processor codes share one sentence, since the consequence for the user is the same:
    // slow preparation.
    if (placement->code == u"local_cpu_no_offload" || placement->code == u"local_cpu_offload_would_duplicate")
        return QStringLiteral("This computer has no usable graphics card. Each song takes several minutes to prepare.");
    // An unrecognised code gives no note, just like a missing placement, so a new engine code
    // shows nothing rather than a wrong claim.
    return std::nullopt;
}

QString unknownStagesText()
{
    return QStringLiteral("Some progress updates aren't shown. This version of Quorbel may be out of date.");
}

QString escalationLine()
{
    return QStringLiteral("Quorbel is still preparing the rest of your songs.");
}

QString deferredHeadline()
{
    return QStringLiteral("Paused while your mix catches up");
}

QString deferredLine()
{
    return QStringLiteral("Preparing is paused so your mix keeps playing. It picks up again on its own.");
}

}  // namespace ScanNotes
