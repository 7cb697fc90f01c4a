/*
 * A small fixed-size button that paints itself: a rounded box with a section-coloured border and
 * swap arrows. The click comes from QAbstractButton, and the owner connects to it; the painting
 * goes through the kept picture.
 */
#include "widgets/timeline/end_section_badge.h"

#include "constants/lane_colors.h"
#include "constants/lane_ids.h"
#include "constants/timeline_colors.h"
#include "widgets/tiles/painted_icons.h"

#include <QPainter>

namespace {

constexpr double kRadius = 4;
constexpr double kIconInset = 2;
constexpr double kBorderAlpha = 0.7;

}  // namespace

EndSectionBadge::EndSectionBadge(QWidget* parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("end_section_alternatives"));
    setToolTip(QStringLiteral("Other vocals for this part"));
    setAccessibleName(QStringLiteral("Other vocals for this part"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(kSide, kSide);
}

void EndSectionBadge::paintEvent(QPaintEvent*)
{
    // The badge looks the same in every state of the button.
    _picture.paint([this](QPainter& picture) {
        picture.setRenderHint(QPainter::Antialiasing);
        const QColor section = laneColorFor(LaneIds::kSection);
        QColor border = section;
        // Only the border's copy of the colour is made translucent; the arrows use it as it is.
        border.setAlphaF(float(kBorderAlpha));
        picture.setPen(QPen(border, 1));
        picture.setBrush(QColor::fromRgba(TimelineColors::kBadgeBackground));
        // Half a pixel in on each side centres the 1 px pen on pixels, so the border stays sharp
        // and inside the widget.
        picture.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
        PaintedIcons::swapArrows(picture, QRectF(rect()).adjusted(kIconInset, kIconInset, -kIconInset, -kIconInset), section);
    });
}
