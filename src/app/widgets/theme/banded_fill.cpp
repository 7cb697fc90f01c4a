#include "widgets/theme/banded_fill.h"

#include <QBrush>
#include <QPaintEngine>
#include <QPainter>
#include <QRectF>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// The engine hands over a fill of 96 spans or more.
constexpr int kMostSpans = 95;
// A row gives a span for the run between the shape's sides and, on each side,
// one for each partly covered pixel: one along a straight side (an outline
// adds its inner edge and the run between its edges), and along a rounded
// corner one for each pixel the corner crosses in that row, twice with an
// outline. A corner's run is within its radius plus this reach.
constexpr int kAntialiasedReach = 2;

struct Bands {
    int margin = 0;       // rows and columns antialiasing and the outline reach beyond the shape
    int top = 0;
    int bottom = 0;
    int cornerRows = 0;   // rows at the top and the bottom that cross a corner
    int cornerBand = 1;   // rows a band may take there
    int straightBand = 1; // and between them
};

// `onDevice` is in the device's own pixels, each up to `ratio` physical rows high.
Bands bandsFor(const QRectF& onDevice, double radiusOnDevice, double penOnDevice, int ratio)
{
    const int edges = penOnDevice > 0 ? 2 : 1;
    const int cornerRun = int(std::ceil(radiusOnDevice)) + kAntialiasedReach;
    Bands bands;
    bands.margin = kAntialiasedReach + int(std::ceil(penOnDevice));
    bands.top = int(std::floor(onDevice.top())) - bands.margin;
    bands.bottom = int(std::ceil(onDevice.bottom())) + bands.margin;
    bands.cornerRows = radiusOnDevice > 0 ? cornerRun + bands.margin : 0;
    bands.cornerBand = std::max(1, kMostSpans / ((2 * edges * cornerRun + 1) * ratio));
    const int straightSpansASide = edges == 2 ? 3 : 1;
    bands.straightBand = std::max(1, kMostSpans / ((2 * straightSpansASide + 1) * ratio));
    return bands;
}

int rowsFrom(const Bands& bands, int y)
{
    const int cornerEnd = bands.top + bands.cornerRows;
    const int cornerStart = bands.bottom - bands.cornerRows;
    if (y < cornerEnd)
        return std::min(bands.cornerBand, cornerEnd - y);
    if (y >= cornerStart)
        return std::min(bands.cornerBand, bands.bottom - y);
    return std::min(bands.straightBand, cornerStart - y);
}

// `penWidth` is that of the outline drawn, 0 for none.
template <typename Draw>
void inBands(QPainter& painter, const QRectF& rect, double radius, double penWidth, Draw draw)
{
    // Only the raster engine splits fills; a recording or a document is drawn as it is.
    const QPaintEngine* engine = painter.paintEngine();
    const QTransform world = painter.worldTransform();
    if (!engine || engine->type() != QPaintEngine::Raster || world.type() > QTransform::TxScale) {
        draw();
        return;
    }
    // On a high-density device a band's rows are each several physical rows;
    // two bands still meet on one edge, whatever the engine rounds it to.
    const double pixelRatio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    const int ratio = std::max(1, int(std::ceil(pixelRatio)));
    const double scale = std::max(std::abs(world.m11()), std::abs(world.m22()));
    const double pen = penWidth > 0 ? std::max(1.0, penWidth * scale) : 0.0;
    const QRectF onDevice = world.mapRect(rect);
    Bands bands = bandsFor(onDevice, radius * scale, pen, ratio);
    // Rows off the device draw nothing; a row cut there is no longer a
    // corner's, so bands near the cut are only smaller than they need be.
    // Under a window of the painter's own, rows are not the device's.
    if (painter.device() && painter.window() == painter.viewport()) {
        bands.top = std::max(bands.top, -1);
        bands.bottom = std::min(bands.bottom, painter.device()->height() + 1);
    }
    if (bands.bottom - bands.top <= rowsFrom(bands, bands.top)) {
        draw();
        return;
    }
    const int left = int(std::floor(onDevice.left())) - bands.margin;
    const int width = int(std::ceil(onDevice.right())) + bands.margin - left;
    for (int y = bands.top; y < bands.bottom;) {
        const int rows = rowsFrom(bands, y);
        painter.save();
        painter.setWorldTransform(QTransform());
        painter.setClipRect(QRect(left, y, width, rows), Qt::IntersectClip);
        painter.setWorldTransform(world);
        draw();
        painter.restore();
        y += rows;
    }
}

}  // namespace

void BandedFill::drawRoundedRect(QPainter& painter, const QRectF& rect, double radius)
{
    const QPen& pen = painter.pen();
    // A cosmetic pen of width 0 still draws a pixel-wide outline.
    const double penWidth = pen.style() == Qt::NoPen ? 0.0 : std::max(1.0, pen.widthF());
    inBands(painter, rect, radius, penWidth, [&] { painter.drawRoundedRect(rect, radius, radius); });
}

void BandedFill::fillRect(QPainter& painter, const QRectF& rect, const QBrush& brush)
{
    inBands(painter, rect, 0, 0, [&] { painter.fillRect(rect, brush); });
}
