#pragma once

#include "models/mix/selected_roll_object.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

class ClipDirectoryLookup;
class RollViewport;
struct MixSegmentView;

// Where the timeline is laid out at the moment of a hit test or a paint.
struct RollFrameGeometry {
    const QList<MixSegmentView>& segments;
    const RollViewport& view;
    double playhead = 0;
    double width = 0;
    double height = 0;
};

// What a tap in a manual view selects.
struct RollPick {
    enum class Outcome {
        clear,         // nothing selectable under the tap
        select,        // `object`
        unclearVocal,  // a vocal run without a segref: the selection stays
    };
    Outcome outcome = Outcome::clear;
    std::optional<SelectedRollObject> object;
};

// The object under `point`: an alternative in the band, a main part or
// transition in the main lane, or a vocal run in a vocal lane.
[[nodiscard]] RollPick pickRollObject(const RollFrameGeometry& frame, QPointF point,
                                      const QHash<QString, QHash<QString, int>>& halves, ClipDirectoryLookup& labels);

// The outline of a selected object, none when it is not laid out or lies
// off the frame's width.
[[nodiscard]] std::optional<QRectF> selectionRect(const RollFrameGeometry& frame, const SelectedRollObject& object);
