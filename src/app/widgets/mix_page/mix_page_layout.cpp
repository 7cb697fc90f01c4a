/*
 * Computes the rectangles of the page's parts from sizes and flags alone, touching no widget, so
 * equal input gives equal output.
 */
#include "widgets/mix_page/mix_page_layout.h"

#include "constants/lane_layout.h"

#include <algorithm>

namespace MixPageLayout {

int sheetHeight(int told, int windowHeight, bool expanded)
{
    const int wanted = expanded ? int(kSheetExpandedShare * windowHeight) : kSheetCollapsedHeight;
    return int(usableChromeHeight(told, wanted));
}

// In a 1000 x 700 window filled by the page, with a selection in a manual view and a 108 px sheet,
// the ruler takes 0 to 28, the stack 28 to 592 and the sheet 592 to 700.
Parts place(QSize page, QSize window, bool selected, bool manualView, bool sheetExpanded)
{
    const bool wide = window.width() >= kWideWindowPx;
    const bool rail = selected && wide;
    const int columnWidth = rail ? std::max(0, page.width() - kRailWidth) : page.width();
    const int rulerHeight = manualView ? kRulerHeight : 0;
    const int told = std::max(0, page.height() - rulerHeight);
    const int sheet = selected && !wide ? sheetHeight(told, window.height(), sheetExpanded) : 0;
    Parts parts;
    if (rulerHeight > 0)
        parts.ruler = QRect(0, 0, columnWidth, rulerHeight);
    parts.stack = QRect(0, rulerHeight, columnWidth, told - sheet);
    if (sheet > 0)
        parts.sheet = QRect(0, page.height() - sheet, columnWidth, sheet);
    if (rail)
        parts.rail = QRect(columnWidth, 0, kRailWidth, page.height());
    return parts;
}

}  // namespace MixPageLayout
