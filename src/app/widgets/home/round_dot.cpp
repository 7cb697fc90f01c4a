/*
 * Makes a round dot from a plain widget and a style sheet, and keeps its colour in a dynamic
 * property that later colour changes compare with and dotColor reads back.
 */
#include "widgets/home/round_dot.h"

#include <QColor>
#include <QVariant>
#include <QWidget>

QWidget* roundDot(QRgb color, int sizePx, QWidget* parent)
{
    auto* dot = new QWidget(parent);
    // The size must be set before the colour, because the corner radius is taken from the width: 8
    // px gives a radius of 4.
    dot->setFixedSize(sizePx, sizePx);
    setDotColor(dot, color);
    return dot;
}

namespace {

constexpr const char* kShownColor = "roundDotColor";

}  // namespace

void setDotColor(QWidget* dot, QRgb color)
{
    // A style sheet set again repolishes the dot; a rebuild mostly brings the same colour.
    if (dot->property(kShownColor) == QVariant::fromValue(color))
        return;
    dot->setProperty(kShownColor, QVariant::fromValue(color));
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                           .arg(QColor::fromRgba(color).name())
                           .arg(dot->width() / 2));
}

QRgb dotColor(const QWidget* dot)
{
    return dot->property(kShownColor).value<QRgb>();
}
