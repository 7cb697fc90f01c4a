#pragma once

class QBrush;
class QPainter;
class QRectF;

// Fills drawn a band of rows at a time. Qt's raster engine hands a fill of
// 96 spans or more (a tall shape gives a few spans a row) to Qt's global
// thread pool in pieces and waits for them; for the fills of one frame the
// hand-offs cost more than the filling. Each band is clipped to whole device
// rows, so the pixels are those of one fill.
namespace BandedFill {

// `rect` rounded by `radius`, with the painter's pen and brush.
void drawRoundedRect(QPainter& painter, const QRectF& rect, double radius);
void fillRect(QPainter& painter, const QRectF& rect, const QBrush& brush);

}  // namespace BandedFill
