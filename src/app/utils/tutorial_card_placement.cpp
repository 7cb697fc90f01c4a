/*
 * Places a card next to an anchor within a host: below it if enough height is left, else above it,
 * else inside it near its lower edge. Width, left edge and arrow are settled first and hold for
 * all three cases.
 */
#include "utils/tutorial_card_placement.h"

#include <algorithm>

namespace {

constexpr double kEdge = 12;      // from the host's edges, and the arrow from the card's
constexpr double kGap = 8;        // between the card and its anchor
constexpr double kMaxWidth = 320;
constexpr double kMinRoom = 96;   // the least height worth placing a card in

}  // namespace

TutorialCardPlacement tutorialCardPlacement(const QRectF& anchor, const QMarginsF& insets, const QSizeF& size)
{
    const double hostWidth = size.width();
    const double hostHeight = size.height();
    const double centreX = anchor.center().x();

    TutorialCardPlacement placement;
    placement.width = std::min(hostWidth - 2 * kEdge, kMaxWidth);
    // The inner maximum keeps the upper bound from falling below the lower one, which `std::clamp`
    // requires. A host 400 wide gives width 320 and a left edge between 12 and 68.
    placement.left = std::clamp(centreX - placement.width / 2, kEdge, std::max(kEdge, hostWidth - placement.width - kEdge));
    placement.arrowX = std::clamp(centreX, placement.left + kEdge,
                                  std::max(placement.left + kEdge, placement.left + placement.width - kEdge));

    const double roomBelow = (hostHeight - insets.bottom() - kEdge) - (anchor.bottom() + kGap);
    if (roomBelow >= kMinRoom) {
        placement.side = TutorialCardSide::below;
        placement.top = anchor.bottom() + kGap;
        placement.maxHeight = roomBelow;
        return placement;
    }
    const double roomAbove = (anchor.top() - kGap) - (insets.top() + kEdge);
    if (roomAbove >= kMinRoom) {
        placement.side = TutorialCardSide::above;
        // `bottom` is measured up from the host's lower edge: height 800 and an anchor top of 700
        // give 108.
        placement.bottom = hostHeight - (anchor.top() - kGap);
        placement.maxHeight = roomAbove;
        return placement;
    }
    placement.side = TutorialCardSide::inside;
    placement.maxHeight =
        std::max(0.0, std::min(anchor.bottom(), hostHeight - insets.bottom() - kEdge) - kGap - (insets.top() + kEdge));
    placement.bottom = hostHeight - anchor.bottom() + kGap;
    return placement;
}
