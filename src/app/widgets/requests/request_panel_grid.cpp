/*
 * Places the panels by hand instead of through a QLayout, recomputing every rectangle in place()
 * whenever the panels are set or the grid is resized. The column count follows from the width
 * alone, and the row count from that and the number of panels.
 */
#include "widgets/requests/request_panel_grid.h"

#include <cmath>

RequestPanelGrid::RequestPanelGrid(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

int RequestPanelGrid::columnsPerRowFor(double width)
{
    if (width >= kFourFrom)
        return 4;
    if (width >= kTwoFrom)
        return 2;
    return 1;
}

void RequestPanelGrid::setPanels(QList<QWidget*> panels)
{
    _panels = std::move(panels);
    // Giving a widget a new parent hides it, which is why place() also shows each panel.
    for (QWidget* panel : _panels)
        panel->setParent(this);
    place();
}

void RequestPanelGrid::resizeEvent(QResizeEvent*)
{
    place();
}

void RequestPanelGrid::place()
{
    if (_panels.isEmpty())
        return;
    const int columns = columnsPerRow();
    // Rounds up, so a part-filled last row counts: 4 panels in 2 columns give (4 + 1) / 2 = 2
    // rows.
    const int rows = int((_panels.size() + columns - 1) / columns);
    const double cellWidth = (width() - kSpacing * (columns - 1)) / double(columns);
    const double cellHeight = (height() - kSpacing * (rows - 1)) / double(rows);
    for (int at = 0; at < int(_panels.size()); ++at) {
        const int row = at / columns;
        const int column = at % columns;
        // Edges are rounded, not sizes, so rounding errors do not add up. At 601 px with four
        // columns a cell is 144.25 px: the second panel runs from 152 to 297 and the third starts
        // at 305, keeping the 8 px gap.
        const int left = int(std::lround(column * (cellWidth + kSpacing)));
        const int top = int(std::lround(row * (cellHeight + kSpacing)));
        const int right = int(std::lround(column * (cellWidth + kSpacing) + cellWidth));
        const int bottom = int(std::lround(row * (cellHeight + kSpacing) + cellHeight));
        // A grid smaller than its gaps gives negative cells, which are held at zero.
        _panels[at]->setGeometry(left, top, std::max(0, right - left), std::max(0, bottom - top));
        _panels[at]->show();
    }
}
