/*
 * Works out a layout in one pass: whether the page is split comes first because it picks the
 * formula for region A's cap, and the cap then decides compact and collapsed.
 */
#include "widgets/library/library_page_layout.h"

#include <algorithm>

LibraryPageLayout LibraryPageLayout::at(int width, int height, std::optional<int> openMembers, std::optional<bool> splitOverride)
{
    LibraryPageLayout layout;
    const double h = height;
    layout.sideBySide = width > height && width >= kSideBySideMinWidth;
    layout.split = openMembers && splitOverride.value_or(height >= kSplitMinHeight);
    if (!openMembers) {
        layout.regionACap = 0.45 * h < h - 240 ? 0.45 * h : std::max(h - 240, 0.3 * h);
    } else if (layout.split) {
        if (h - 200 < 125) {
            layout.regionACap = 58;
        } else {
            const double available = std::min(0.55 * h, h - 200);
            // At 500 high, 800 wide and three members, content is 58 + 201 = 259, then 315 with
            // the extra 56, so the available 275 wins.
            double content = (width >= 600 ? 58 : 90) + 67.0 * std::max(1, *openMembers);
            if (content + 56 >= 315)
                content += 56;
            layout.regionACap = std::min(available, content);
        }
    } else {
        layout.regionACap = std::max(h - 44, 58.0);
    }
    // Side by side, compact and collapsed stay false whatever the cap.
    if (layout.sideBySide)
        return layout;
    layout.compact = layout.regionACap < kCompactCap;
    layout.collapsed = openMembers && layout.split && layout.regionACap <= kCollapsedCap;
    return layout;
}
