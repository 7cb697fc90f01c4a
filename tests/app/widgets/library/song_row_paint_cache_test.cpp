/*
 * Checks that song artwork is scaled once per source image, size and pixel ratio, by comparing
 * pixmap cache keys, and that the rounded art has clear corners, by reading its pixels back.
 */
#include "widgets/library/song_row_paint_cache.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

QImage filled(QColor colour, int side = 300)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST(SongRowPaintCacheArt, IsScaledOncePerImageSizeAndRatio)
{
    SongRowPaintCache cache;
    const QImage red = filled(Qt::red);
    const QString song = QStringLiteral("clip-1");
    // QPixmap's cacheKey changes with its contents, so an equal key from a later call means the
    // stored pixmap came back rather than a fresh scaling.
    const qint64 first = cache.art(song, red, QSize(34, 34), 4, 1.0).cacheKey();

    EXPECT_EQ(cache.art(song, QImage(red), QSize(34, 34), 4, 1.0).cacheKey(), first) << "a copy of the same image";
    EXPECT_NE(cache.art(song, filled(Qt::blue), QSize(34, 34), 4, 1.0).cacheKey(), first);
    const QPixmap sharp = cache.art(song, red, QSize(34, 34), 4, 2.0);
    // The size counts device pixels: 34 logical pixels at ratio 2.0 give 68, and 40 give 80.
    EXPECT_EQ(sharp.size(), QSize(68, 68));
    EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
    EXPECT_EQ(cache.art(song, red, QSize(40, 40), 4, 2.0).size(), QSize(80, 80));
}

TEST(SongRowPaintCacheArt, FillsTheSideWithCornersLeftClear)
{
    const QImage art = SongRowPaintCache::roundedArt(filled(Qt::red, 500), QSize(34, 34), 6, 1.0).toImage();
    EXPECT_EQ(qAlpha(art.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(art.pixel(33, 33)), 0);
    EXPECT_EQ(art.pixelColor(17, 17), QColor(Qt::red));
    EXPECT_EQ(art.pixelColor(17, 0), QColor(Qt::red)) << "the middle of an edge is covered";
}

}  // namespace
