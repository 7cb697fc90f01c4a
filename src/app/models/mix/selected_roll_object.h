#pragma once

#include "models/mix/roll_object_kind.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

struct MixSegmentView;

// One object of the timeline that the host selected. Two selections are the
// same object when kind, compseg, original, lane, segref and main clip agree;
// the owning compseg and the label only help to describe it.
struct SelectedRollObject {
    RollObjectKind kind = RollObjectKind::compseg;
    std::optional<qint64> compseg;      // compseg, transition, secondaryMain
    std::optional<qint64> original;     // secondaryMain: the alternative's original index
    std::optional<QString> lane;        // vocalRect: "line" or "section"
    std::optional<QString> segref;      // vocalRect: segref id of the line under the tap
    std::optional<QString> mainClip;    // compseg, transition, secondaryMain
    std::optional<qint64> owningCompseg;  // vocalRect: the part whose lane list holds the segref
    std::optional<QString> label;       // the song's identity label, for messages

    // Whether the object is still in `segments`.
    [[nodiscard]] bool existsIn(const QList<MixSegmentView>& segments) const;
    // "SelectedRollObject(compseg, compseg=3, original=null, …)".
    [[nodiscard]] QString toText() const;

    bool operator==(const SelectedRollObject& other) const;
};
