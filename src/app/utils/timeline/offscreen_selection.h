#pragma once

#include "utils/timeline/offscreen_section_target.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

struct MixSegmentView;

// What comes next beyond the window [windowStart, windowEnd] and is not
// already on screen or playing at `now`.
namespace OffscreenSelection {

// Songs on screen or playing: every segment's main song and every vocal
// line's song whose span touches the window or holds `now`.
[[nodiscard]] QSet<QString> occupiedClipIds(const QList<MixSegmentView>& segments, double now, double windowStart,
                                            double windowEnd);
// The earliest section vocal line starting after the window whose song is
// not occupied; ties go to the lower compseg index, then the smaller clip id.
[[nodiscard]] std::optional<OffscreenSectionTarget> nextOffscreenSectionClip(const QList<MixSegmentView>& segments,
                                                                             double now, double windowStart,
                                                                             double windowEnd);
// The index of the earliest segment starting after the window that is a
// transition or offers alternatives, and whose next song is not occupied;
// ties go to the lower compseg index.
[[nodiscard]] std::optional<qsizetype> nextOffscreenMainTransition(const QList<MixSegmentView>& segments, double now,
                                                                   double windowStart, double windowEnd);
// The same two searches over an occupied set already worked out for the window.
[[nodiscard]] std::optional<OffscreenSectionTarget> nextOffscreenSectionClip(const QList<MixSegmentView>& segments,
                                                                             const QSet<QString>& occupied,
                                                                             double windowEnd);
[[nodiscard]] std::optional<qsizetype> nextOffscreenMainTransition(const QList<MixSegmentView>& segments,
                                                                   const QSet<QString>& occupied, double windowEnd);
// The song a main change leads to: a transition's destination (its own song
// when that is absent), else the segment's song.
[[nodiscard]] QString nextMainClipOf(const MixSegmentView& segment);

}  // namespace OffscreenSelection
