#pragma once

#include <QString>

// What kind of timeline object is selected.
enum class RollObjectKind {
    compseg,        // a main part that is not a transition
    secondaryMain,  // an alternative main song offered for a part
    vocalRect,      // a vocal run
    transition,     // a main part that is a transition
};

// "compseg", "secondaryMain", "vocalRect" or "transition".
[[nodiscard]] QString rollObjectKindName(RollObjectKind kind);
// "RollObjectKind." + the name.
[[nodiscard]] QString rollObjectKindText(RollObjectKind kind);
