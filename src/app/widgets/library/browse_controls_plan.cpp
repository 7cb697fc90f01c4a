/*
 * Works out, from a width and what there is to show, which lines the controls occupy and how tall
 * they may grow.
 */
#include "widgets/library/browse_controls_plan.h"

#include <algorithm>
#include <cmath>

BrowseControlsPlan BrowseControlsPlan::at(int width, bool hasMixControls, bool showSearch, int trailingCount)
{
    BrowseControlsPlan plan;
    plan.mixControlsOwnLine = hasMixControls && width < kMixControlsInRowWidth;
    const bool mixInRow = hasMixControls && !plan.mixControlsOwnLine;
    const bool rowHoldsSomething = showSearch || mixInRow;
    plan.trailingWrapped = width < kWrapBelowWidth && trailingCount > 0 && rowHoldsSomething;
    plan.topRowShown = rowHoldsSomething || (trailingCount > 0 && !plan.trailingWrapped);
    return plan;
}

int BrowseControlsPlan::maxHeight(int availableHeight, double textScale)
{
    // At text scale 1 with 400 px available the floor is min(67, 200) = 67, leaving 333; with 100
    // px it is 50, so the list keeps half.
    const double floor = std::min(kListFloor * textScale, availableHeight / 2.0);
    return std::max(0, int(std::floor(availableHeight - floor)));
}
