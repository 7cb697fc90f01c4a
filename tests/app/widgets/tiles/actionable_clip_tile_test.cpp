/*
 * Checks a clip tile at three levels: the tempo text of its data, the pixels it paints into an
 * image, and the text column laid out beside its art. The tile() helper supplies one sample with a
 * title too long for a single line. The layout test measures its fonts first and derives the box
 * heights from them, so it doesn't depend on the pixel height of a font. It uses the shared height
 * cache, while the cache test makes its own, so that its count starts from nothing.
 */
#include "widgets/tiles/actionable_clip_tile.h"

#include "constants/palette.h"
#include "services/album_art/clip_art.h"
#include "widgets/tiles/clip_tile_line_heights.h"
#include "widgets/tiles/clip_tile_text_layout.h"
#include "widgets/tiles/ui_font.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

constexpr double kSize = 52;

ActionableClipTile tile()
{
    ActionableClipTile result;
    result.clipId = QStringLiteral("song");
    result.title = QStringLiteral("A title long enough to need a second line in a narrow tile");
    result.subtitle = QStringLiteral("The Band");
    result.size = kSize;
    result.accent = QColor::fromRgba(Palette::kAccent);
    result.tempo = 127.6;
    return result;
}

// Whether the art square of a painted tile holds any of the placeholder's grey.
bool artBoxHasGrey(const ClipArt& art)
{
    // The image is exactly one tile high and starts black, so grey can only come from the
    // painting. The scan below covers x and y from 4 to 47, which stays inside the 52 px square
    // and leaves out the text beside it.
    QImage image(200, int(kSize), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    paintActionableClipTile(painter, QRectF(0, 0, 200, kSize), tile(), art);
    // Painting has to end before the pixels are read back.
    painter.end();
    const QColor grey = QColor::fromRgba(Palette::kSecondaryText);
    for (int y = 4; y < kSize - 4; ++y) {
        for (int x = 4; x < kSize - 4; ++x) {
            if (image.pixelColor(x, y) == grey)
                return true;
        }
    }
    return false;
}

TEST(ActionableClipTileTest, TempoShowsOnlyAboveZeroRounded)
{
    ActionableClipTile t = tile();
    EXPECT_EQ(t.tempoText(), QStringLiteral("128 BPM"));
    // Zero, a negative tempo and a missing one must all give an empty text, whereas the sample's
    // 127.6 rounds up to 128.
    for (const std::optional<double> none : {std::optional<double>(0), std::optional<double>(-3), std::optional<double>()}) {
        t.tempo = none;
        EXPECT_TRUE(t.tempoText().isEmpty());
    }
}

TEST(ActionableClipTileTest, NoArtAddressShowsTheNoteAFailedImageAnEmptySquare)
{
    EXPECT_TRUE(artBoxHasGrey(ClipArt{}));
    EXPECT_FALSE(artBoxHasGrey(ClipArt{ClipArt::State::Failed, {}}));
}

TEST(ClipTileTextLayoutTest, ACrowdedTileKeepsItsLinesAndShrinks)
{
    ClipTileLineHeights& heights = ClipTileLineHeights::shared();
    const double title = heights.height(uiFont(12, 600));
    const double small = heights.height(uiFont(10, 400));
    // One title line plus the subtitle and the tempo. A second title line needs another `title` of
    // height, so the boxes below sit 1 px above and 1 px below that limit.
    const double content = title + 2 * small;
    const QString longTitle = tile().title;
    const QString tempo = QStringLiteral("128 BPM");

    const ClipTileTextLayout& roomy = ClipTileTextLayout::of(longTitle, QStringLiteral("The Band"), tempo, false,
                                                             QSizeF(120, content + title + 1));
    EXPECT_EQ(roomy.titleLines, 2);
    EXPECT_EQ(roomy.scale, 1);

    const ClipTileTextLayout& oneLine = ClipTileTextLayout::of(longTitle, QStringLiteral("The Band"), tempo, false,
                                                               QSizeF(120, content + title - 1));
    EXPECT_EQ(oneLine.titleLines, 1);
    EXPECT_EQ(oneLine.scale, 1) << "one title line still fits";
    // U+2026 is the ellipsis: the title is cut to its one line.
    EXPECT_TRUE(oneLine.lines.first().text.endsWith(QChar(0x2026)));

    // 6 px too low even for a single title line, so the column has to shrink instead of losing a
    // line.
    const ClipTileTextLayout& cramped = ClipTileTextLayout::of(longTitle, QStringLiteral("The Band"), tempo, false,
                                                               QSizeF(120, content - 6));
    EXPECT_EQ(cramped.lines.size(), 3) << "every line is kept";
    EXPECT_LT(cramped.scale, 1);
    // The unscaled column times its scale must fit the box; 1e-9 only absorbs floating-point
    // rounding.
    EXPECT_LE(cramped.columnSize.height() * cramped.scale, content - 6 + 1e-9);
}

TEST(ClipTileLineHeightsTest, The34thStyleEmptiesTheCacheFirst)
{
    ClipTileLineHeights heights;
    const QFont font = uiFont(12, 600);
    // The scale is part of the cache key: 0.1 to 3.3 makes 33 entries for one font. The next new
    // scale, 3.4, clears them and is then stored alone, which leaves a size of 1.
    for (int scale = 1; scale <= 33; ++scale)
        (void)heights.height(font, scale / 10.0);
    EXPECT_EQ(heights.size(), 33);
    (void)heights.height(font, 3.4);
    EXPECT_EQ(heights.size(), 1);
}

}  // namespace
