#pragma once

#include <QRect>
#include <QSize>

// Where the mix page puts its parts: the ruler bar over the timeline in
// manual views, the inspector as a rail beside it on wide windows or as a
// sheet under it on narrow ones.
namespace MixPageLayout {
inline constexpr int kWideWindowPx = 1280;
inline constexpr int kRailWidth = 360;
inline constexpr int kRulerHeight = 28;
inline constexpr int kSheetCollapsedHeight = 108;
inline constexpr double kSheetExpandedShare = 0.45;

struct Parts {
    QRect ruler;  // empty in follow mode
    QRect stack;  // the timeline and what floats over it
    QRect sheet;  // empty unless shown
    QRect rail;   // empty unless shown
};

// The sheet's height when told `told` px: its wish (45 % of the window
// height expanded, 108 px collapsed), leaving the timeline 240 px where it can.
[[nodiscard]] int sheetHeight(int told, int windowHeight, bool expanded);

[[nodiscard]] Parts place(QSize page, QSize window, bool selected, bool manualView, bool sheetExpanded);
}  // namespace MixPageLayout
