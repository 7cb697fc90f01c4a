#pragma once

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// Where a tip's card goes relative to what it points at.
enum class TutorialCardSide { below, above, inside };

// The card's place in the flyout host's logical pixels: `top` for a card
// below its anchor, else `bottom`, the distance of the card's bottom edge
// from the bottom of the host.
struct TutorialCardPlacement {
    TutorialCardSide side = TutorialCardSide::below;
    double left = 0;
    double width = 0;
    double maxHeight = 0;
    double arrowX = 0;  // x of the arrow's tip
    std::optional<double> top;
    std::optional<double> bottom;

    bool operator==(const TutorialCardPlacement&) const = default;
};

// Below the anchor when 96 px fit there, else above, else inside it; at most
// 320 wide, 12 from the host's edges, the arrow 12 from the card's.
[[nodiscard]] TutorialCardPlacement tutorialCardPlacement(const QRectF& anchor, const QMarginsF& insets, const QSizeF& size);
