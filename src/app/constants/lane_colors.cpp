/*
 * Picks a lane's base colour from the palette by its id, and derives glows, a border and a shaded
 * surface from whichever colour the caller passes.
 */
#include "constants/lane_colors.h"

#include "constants/lane_ids.h"
#include "constants/palette.h"
#include "utils/argument_error.h"

#include <cmath>

namespace {

// Replaces the colour's own alpha instead of scaling it, so a translucent colour glows as strongly
// as an opaque one.
QColor withOpacity(const QColor& color, double opacity)
{
    QColor result = color;
    result.setAlphaF(float(opacity));
    return result;
}

int mixChannel(int from, int to, double t)
{
    return int(std::lround(from + (to - from) * t));
}

}  // namespace

QColor laneColorFor(const QString& laneId)
{
    if (laneId == LaneIds::kMain)
        return QColor::fromRgba(Palette::kAccent);
    if (laneId == LaneIds::kSection)
        return QColor::fromRgba(Palette::kSectionLane);
    if (laneId == LaneIds::kLine)
        return QColor::fromRgba(Palette::kLineLane);
    throw ArgumentError(QStringLiteral("laneId"), laneId,
                        QStringLiteral("unknown lane — expected one of main, section, line"));
}

std::array<BoxShadow, 2> accentGlow(const QColor& color)
{
    return {BoxShadow{withOpacity(color, 0.75), 7, 0.5, {}}, BoxShadow{withOpacity(color, 0.45), 20, 2.5, {}}};
}

QColor glowBorderColor(const QColor& color)
{
    constexpr double kTowardWhite = 0.35;
    // Alpha moves toward 255 too, so a translucent colour turns more opaque; a channel of 100
    // gives 100 + 155 × 0.35 = 154.25, rounded to 154.
    return QColor(mixChannel(color.red(), 255, kTowardWhite), mixChannel(color.green(), 255, kTowardWhite),
                  mixChannel(color.blue(), 255, kTowardWhite), mixChannel(color.alpha(), 255, kTowardWhite));
}

QColor shadedSurface(const QColor& color, double opacity)
{
    const QColor base = QColor::fromRgba(Palette::kSurface);
    // The colour's own alpha scales the clamped opacity: a half-transparent colour at 0.5 mixes in
    // at about 0.25.
    const double a = std::clamp(opacity, 0.0, 1.0) * color.alphaF();
    return QColor(mixChannel(base.red(), color.red(), a), mixChannel(base.green(), color.green(), a),
                  mixChannel(base.blue(), color.blue(), a));
}
