/*
 * Keeps the costly parts of painting a song row by clip id, in two separate hashes. `texts()`
 * compares an entry with all it was made from and blanks it on a difference; `elided()` lays out a
 * line but stores nothing. `art()` renders the picture itself when its entry no longer fits. Both
 * return references into a hash, so use them before asking for another clip.
 */
#include "widgets/library/song_row_paint_cache.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

SongRowPaintCache::Texts& SongRowPaintCache::texts(const QString& clipId, const ClipRowTile::Texts& source,
                                                   const QFont& font, qint64 palette, qreal dpr)
{
    auto found = _texts.find(clipId);
    if (found != _texts.end() && found->source == source && found->font == font && found->palette == palette
        && found->dpr == dpr)
        return *found;
    if (found == _texts.end()) {
        // Only a new clip can empty the cache, and then all of it goes: with 2048 entries held,
        // the next new clip ends up alone.
        if (_texts.size() >= kCapacity)
            _texts.clear();
        found = _texts.insert(clipId, Texts());
    }
    Texts& entry = *found;
    // Starting from a fresh entry puts the line widths back to -1, so lines laid out for the old
    // texts or font can't pass as current.
    entry = Texts();
    entry.source = source;
    entry.font = font;
    entry.palette = palette;
    entry.dpr = dpr;
    entry.titleAdvance = QFontMetrics(font).horizontalAdvance(source.title);
    return entry;
}

QStaticText SongRowPaintCache::elided(const QString& text, const QFont& font, int width)
{
    QStaticText laid(QFontMetrics(font).elidedText(text, Qt::ElideRight, width));
    // Otherwise Qt guesses the format and could take a title with angle brackets for rich text.
    laid.setTextFormat(Qt::PlainText);
    laid.setPerformanceHint(QStaticText::AggressiveCaching);
    laid.prepare(QTransform(), font);
    return laid;
}

const QPixmap& SongRowPaintCache::art(const QString& clipId, const QImage& image, const QSize& side, qreal radius, qreal dpr)
{
    auto found = _art.find(clipId);
    // `cacheKey()` changes when the image's contents do, so no pixels need comparing.
    if (found != _art.end() && found->imageKey == image.cacheKey() && found->side == side && found->dpr == dpr)
        return found->pixmap;
    if (found == _art.end()) {
        if (_art.size() >= kCapacity)
            _art.clear();
        found = _art.insert(clipId, Art());
    }
    *found = Art{image.cacheKey(), side, dpr, roundedArt(image, side, radius, dpr)};
    return found->pixmap;
}

QPixmap SongRowPaintCache::roundedArt(const QImage& image, const QSize& side, qreal radius, qreal dpr)
{
    // The image is sized in device pixels and painted in logical ones: a side of 48 at ratio 2
    // gives 96 pixels.
    QImage rounded(side * dpr, QImage::Format_ARGB32_Premultiplied);
    rounded.setDevicePixelRatio(dpr);
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath corners;
    corners.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(side)), radius, radius);
    painter.fillPath(corners, Qt::black);
    // From here the image shows only where the rounded shape was filled, taking over its soft
    // edge; the fill must therefore come first.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(side)), image);
    painter.end();
    return QPixmap::fromImage(std::move(rounded));
}
