#pragma once

#include <QRgb>

class QWidget;

// Paints the whole of `widget` as a surface of `color` with rounded corners;
// for the paint events of raised panels.
void paintRoundedSurface(QWidget* widget, QRgb color, qreal cornerRadius);
