/*
 * Draws an unfilled rounded border just inside the widget's own edges, while mouse events pass
 * through to what lies beneath.
 */
#include "widgets/timeline/roll_selection_outline.h"

#include "constants/palette.h"

#include <QPainter>

RollSelectionOutline::RollSelectionOutline(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(kObjectName);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void RollSelectionOutline::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(Palette::kAccent), kBorderWidth));
    painter.setBrush(Qt::NoBrush);
    // A pen straddles its path, so moving the path in by half the pen's width, 1 px, keeps the
    // whole stroke inside the widget.
    const double inset = kBorderWidth / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kCornerRadius, kCornerRadius);
}
