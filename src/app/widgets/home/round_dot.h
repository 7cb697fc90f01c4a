#pragma once

#include <QRgb>

class QWidget;

// A small filled circle of `sizePx` in `color`, as a status or list dot.
[[nodiscard]] QWidget* roundDot(QRgb color, int sizePx, QWidget* parent);
// Gives a dot made by `roundDot` another colour.
void setDotColor(QWidget* dot, QRgb color);
// The colour a dot was last given.
[[nodiscard]] QRgb dotColor(const QWidget* dot);
