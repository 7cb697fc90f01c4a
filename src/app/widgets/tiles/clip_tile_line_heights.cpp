/*
 * Lays out a sample line with Qt to measure how tall a font's line is at a text scale, and
 * remembers the result under the style and scale that gave it.
 */
#include "widgets/tiles/clip_tile_line_heights.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTextLayout>

double ClipTileLineHeights::height(const QFont& font, double textScale)
{
    // Family, size, line height (the font's own), weight, leading (the font's own), text scale.
    const QString key = QStringList{font.family(), QString::number(font.pixelSize()), QString(),
                                    QString::number(font.weight()), QString(), QString::number(textScale)}
                            .join(QLatin1Char('|'));
    if (const auto found = _heights.constFind(key); found != _heights.constEnd())
        return *found;
    QFont scaled = font;
    // 12 px at scale 1.5 gives 18. A tiny scale would round to 0, which Qt rejects as a pixel
    // size, so 1 is the floor.
    scaled.setPixelSize(qMax(1, qRound(font.pixelSize() * textScale)));
    QTextLayout layout(QStringLiteral("Mg"), scaled);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    const double measured = line.height();
    // The test runs before the insert, so the cache can reach 33 entries; the next new style then
    // empties it and is stored alone.
    if (_heights.size() > kMaxEntries)
        _heights.clear();
    _heights.insert(key, measured);
    return measured;
}

ClipTileLineHeights& ClipTileLineHeights::shared()
{
    static ClipTileLineHeights heights;
    return heights;
}
