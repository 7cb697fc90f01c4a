#include "widgets/home/round_dot.h"

#include <QColor>
#include <QWidget>

QWidget* roundDot(QRgb color, int sizePx, QWidget* parent)
{
    auto* dot = new QWidget(parent);
    dot->setFixedSize(sizePx, sizePx);
    setDotColor(dot, color);
    return dot;
}

void setDotColor(QWidget* dot, QRgb color)
{
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                           .arg(QColor::fromRgba(color).name())
                           .arg(dot->width() / 2));
}
