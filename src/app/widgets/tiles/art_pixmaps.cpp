/*
 * Renders an image into a square pixmap, optionally with rounded left corners, and keeps the
 * result in a cache shared by all callers. A lookup comes first and rendering happens only on a
 * miss. The cache holds pixmaps and has no lock, so calls belong on the GUI thread.
 */
#include "widgets/tiles/art_pixmaps.h"

#include <QCache>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Counted in pixmaps, whatever their size, since each is inserted at the default cost of 1.
constexpr int kCapacity = 512;

QPixmap render(const QImage& image, int sidePx, bool roundLeftCorners, double devicePixelRatio)
{
    QPixmap pixmap(sidePx, sidePx);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, sidePx, sidePx);
    if (roundLeftCorners) {
        // Drawing here is in device pixels, as the pixmap gets its ratio only at the end; at ratio
        // 2 the radius is 16.
        const double r = ArtPixmaps::kCornerRadius * devicePixelRatio;
        QPainterPath path;
        path.moveTo(sidePx, 0);
        path.lineTo(sidePx, sidePx);
        path.lineTo(r, sidePx);
        // Qt counts angles anticlockwise from three o'clock, so this arc runs from the bottom
        // (270) to the left side (180).
        path.arcTo(QRectF(0, sidePx - 2 * r, 2 * r, 2 * r), 270, -90);
        path.lineTo(0, r);
        path.arcTo(QRectF(0, 0, 2 * r, 2 * r), 180, -90);
        path.closeSubpath();
        painter.setClipPath(path);
    }
    // Cover the square, cropping the longer side.
    const QSizeF source = QSizeF(image.size()).scaled(QSizeF(sidePx, sidePx), Qt::KeepAspectRatioByExpanding);
    // A 300 by 200 image in a 72 pixel square is scaled to 108 by 72 and starts at x = -18, losing
    // 18 pixels on each side.
    const QRectF target((sidePx - source.width()) / 2, (sidePx - source.height()) / 2, source.width(), source.height());
    painter.drawImage(target, image);
    painter.end();
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

}  // namespace

namespace ArtPixmaps {

QPixmap square(const QImage& image, double side, bool roundLeftCorners, double devicePixelRatio)
{
    static QCache<QString, QPixmap> cache(kCapacity);
    const int sidePx = std::max(1, int(std::lround(side * devicePixelRatio)));
    // The image's cache key changes when its pixels do, so an edited image is rendered anew.
    const QString key = QStringLiteral("%1:%2:%3").arg(image.cacheKey()).arg(sidePx).arg(roundLeftCorners ? 1 : 0);
    if (const QPixmap* cached = cache.object(key))
        return *cached;
    auto* pixmap = new QPixmap(render(image, sidePx, roundLeftCorners, devicePixelRatio));
    // Copied before the insert, which hands the pixmap to the cache and with it the right to
    // delete it. The copy shares the pixel data.
    const QPixmap result = *pixmap;
    cache.insert(key, pixmap);
    return result;
}

}  // namespace ArtPixmaps
