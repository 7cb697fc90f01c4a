#include "widgets/library/song_row_paint_cache.h"

#include <QFontMetrics>
#include <QTransform>

SongRowPaintCache::Texts& SongRowPaintCache::texts(const QString& clipId, const ClipRowTile::Texts& source,
                                                   const QFont& font, qint64 palette, qreal dpr)
{
    auto found = _texts.find(clipId);
    if (found != _texts.end() && found->source == source && found->font == font && found->palette == palette
        && found->dpr == dpr)
        return *found;
    if (found == _texts.end()) {
        if (_texts.size() >= kCapacity)
            _texts.clear();
        found = _texts.insert(clipId, Texts());
    }
    Texts& entry = *found;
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
    laid.setTextFormat(Qt::PlainText);
    laid.setPerformanceHint(QStaticText::AggressiveCaching);
    laid.prepare(QTransform(), font);
    return laid;
}
