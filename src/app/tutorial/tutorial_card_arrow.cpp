/*
 * Paints a filled triangle in a row of fixed height, pointing up or down from a stored offset, and
 * repaints only when either value changes.
 */
#include "tutorial/tutorial_card_arrow.h"

#include "constants/palette.h"

#include <QPainter>
#include <QPolygonF>

TutorialCardArrow::TutorialCardArrow(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TutorialCardArrow::setArrow(bool pointsUp, int offset)
{
    if (pointsUp == _pointsUp && offset == _offset)
        return;
    _pointsUp = pointsUp;
    _offset = offset;
    update();
}

void TutorialCardArrow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(Palette::kAccent));
    const double left = _offset;
    const double right = left + kWidth;
    const double apexX = left + kWidth / 2.0;
    // With offset 94 the base runs from 94 to 106 and the apex is at 100, on the top edge when
    // pointing up, else on the bottom edge.
    const QPolygonF triangle = _pointsUp ? QPolygonF{{apexX, 0}, {right, double(kHeight)}, {left, double(kHeight)}}
                                         : QPolygonF{{left, 0}, {right, 0}, {apexX, double(kHeight)}};
    painter.drawPolygon(triangle);
}
