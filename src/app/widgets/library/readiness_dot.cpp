/*
 * Reduces the engine's posture to two flags, then combines them with a song row to give its dot.
 * The light admission flag takes part in choosing the state, while the main-only flag alters just
 * the wording of two tooltips.
 */
#include "widgets/library/readiness_dot.h"

#include "constants/palette.h"
#include "models/clip/query_clip_row.h"
#include "models/library/processing_posture.h"

std::optional<ReadinessPosture> ReadinessPosture::of(const std::optional<ProcessingPosture>& posture)
{
    if (!posture)
        return std::nullopt;
    return ReadinessPosture{posture->lightAdmissionActive, posture->isMainOnly()};
}

ReadinessDot ReadinessDot::of(const QueryClipRow& row, const std::optional<ReadinessPosture>& posture)
{
    // A missing posture counts as both flags off, so a metadataOnly row then reads "Not ready for
    // mashups yet."
    const bool light = posture && posture->lightAdmissionActive;
    const bool mainOnly = posture && posture->mainOnly;
    ReadinessDot dot;
    dot.state = readinessStateOf(row, light);
    switch (dot.state) {
    case ClipReadinessState::mixReady:
        dot.color = 0xFF66BB6A;
        dot.tooltip = QStringLiteral("Ready for mashups");
        break;
    case ClipReadinessState::playsInMixes:
        dot.color = 0xFF9CCC65;
        dot.tooltip = mainOnly ? QStringLiteral("Plays in mixes.") : QStringLiteral("Plays in mixes. Not ready for mashups yet.");
        break;
    case ClipReadinessState::metadataOnly:
        dot.color = Palette::kWarning;
        dot.tooltip = mainOnly ? QStringLiteral("Not ready for mashups.") : QStringLiteral("Not ready for mashups yet.");
        break;
    case ClipReadinessState::processingOrError:
        dot.color = Palette::kSecondaryText;
        dot.tooltip = QStringLiteral("Still getting ready, or it couldn't be read.");
        break;
    case ClipReadinessState::hidden:
        // The processingOrError colour at alpha 0x80, 128 of 255, so a hidden row's dot keeps that
        // hue but is about half transparent.
        dot.color = qRgba(qRed(Palette::kSecondaryText), qGreen(Palette::kSecondaryText), qBlue(Palette::kSecondaryText), 0x80);
        dot.tooltip = QStringLiteral("Hidden. It won't play in mixes.");
        break;
    }
    return dot;
}
