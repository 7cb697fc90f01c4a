/*
 * Fills the widget's rectangle through BandedFill without an outline; a painter on a widget must
 * be opened inside its paint event.
 */
#include "widgets/theme/rounded_surface.h"

#include "widgets/theme/banded_fill.h"

#include <QPainter>
#include <QWidget>

void paintRoundedSurface(QWidget* widget, QRgb color, qreal cornerRadius)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(color));
    BandedFill::drawRoundedRect(painter, widget->rect(), cornerRadius);
}
