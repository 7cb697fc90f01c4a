#pragma once

// What a tap on the timeline selected.
enum class RollObjectKind {
    compseg,        // a main part that is not a transition
    secondaryMain,  // an alternative main song offered for a part
    vocalRect,      // a vocal run
    transition,     // a main part that is a transition
};
