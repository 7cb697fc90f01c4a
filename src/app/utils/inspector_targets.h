#pragma once

#include "models/mix/mix_segment_view.h"
#include "models/mix/selected_roll_object.h"

#include <QList>

#include <optional>

// Where the inspector finds the selected object in the live mix.
namespace InspectorTargets {

// The segment with this compseg index, null when none.
[[nodiscard]] const MixSegmentView* segmentOf(const QList<MixSegmentView>& segments, qint64 compsegIndex);
// The first alternative main of the segment with this original index.
[[nodiscard]] std::optional<SecondaryMainView> optionOf(const MixSegmentView& segment, qint64 originalIndex);
// The vocal run the selection names in its lane, merged when it has several
// lines; none without a lane or when no run holds the selection's reference.
[[nodiscard]] std::optional<VocalLineView> selectedRun(const QList<MixSegmentView>& segments,
                                                       const SelectedRollObject& selected);
// The first segment whose line vocals (lane "line") or section vocals (any
// other lane) hold a line with the selection's reference; null when none.
[[nodiscard]] const MixSegmentView* owningPart(const QList<MixSegmentView>& segments, const SelectedRollObject& selected);
// The compseg index of the last segment starting at or before `downbeat`, -1 when none.
[[nodiscard]] qint64 currentSegmentIndex(const QList<MixSegmentView>& segments, double downbeat);
// The song the header names: the part's main song, the option's song or the run's song.
[[nodiscard]] std::optional<QString> headlineClipId(const QList<MixSegmentView>& segments,
                                                    const SelectedRollObject& selected);

}  // namespace InspectorTargets
