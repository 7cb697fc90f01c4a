#pragma once

#include "models/mix/roll_object_kind.h"

#include <QString>

#include <optional>

// One object of the mix timeline as the selection holds it. Two selections
// are the same object when kind, part, option, lane, vocal reference and main
// song agree; the owning part and the label only help to show it.
struct SelectedRollObject {
    RollObjectKind kind = RollObjectKind::compseg;
    std::optional<qint64> compseg;        // compseg, transition, secondaryMain
    std::optional<qint64> original;       // secondaryMain: the option's original index
    std::optional<QString> lane;          // vocalRect: "line" or "section"
    std::optional<QString> segref;        // vocalRect: the reference of the line under the tap
    std::optional<QString> mainClip;      // compseg, transition, secondaryMain
    std::optional<qint64> owningCompseg;  // vocalRect
    std::optional<QString> label;         // the song's identity label, for messages

    bool operator==(const SelectedRollObject& other) const
    {
        return kind == other.kind && compseg == other.compseg && original == other.original && lane == other.lane
            && segref == other.segref && mainClip == other.mainClip;
    }
};
