#pragma once

#include "utils/timeline/offscreen_section_target.h"

#include <QtGlobal>

#include <functional>

// What the host can do from the end column; an action left empty is not
// offered (a read-only timeline leaves all three empty).
struct EndColumnActions {
    // Switch the main song of a section to one of its alternatives (compseg index, original index).
    std::function<void(qint64, qint64)> secondaryTap;
    // Bring the next section vocal in now.
    std::function<void(const OffscreenSectionTarget&)> sectionAdvance;
    // Open the other vocals for that part.
    std::function<void(const OffscreenSectionTarget&)> sectionPicker;
};
