#pragma once

#include "utils/timeline/ruler_marks.h"

#include <QList>

struct MixSegmentView;

namespace RulerScale {

inline constexpr double kBeatsPerDownbeat = 4;
// Ticks stand at least this far apart, up to the largest spacing.
inline constexpr double kMinTickGap = 72;
inline constexpr int kMaxTickSpacing = 4096;
inline constexpr double kLabelRightMargin = 8;
inline constexpr double kMinuteLabelRightMargin = 24;

// The smallest power of two from 1 to 4096 whose ticks stand 72 px apart.
[[nodiscard]] int tickSpacing(double pixelsPerDownbeat);
// Downbeats per minute of playback (0 for a tempo that is not positive).
[[nodiscard]] double minuteSpacing(double bpm);
// The boundaries to draw: the survey's block starts, else every segment's start.
[[nodiscard]] QList<double> boundariesFor(const QList<double>& boundaries, const QList<MixSegmentView>& segments);
// The marks of a bar `width` px wide whose left edge shows `left`.
[[nodiscard]] RulerMarks marksFor(double left, double pixelsPerDownbeat, double width, double bpm,
                                  const QList<double>& boundaries);

}  // namespace RulerScale
