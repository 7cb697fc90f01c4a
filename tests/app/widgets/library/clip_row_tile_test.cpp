/*
 * Checks how a song row becomes what the list paints and answers: the readiness dot, the detail
 * line, the layout, tooltips, hit tests, outline and opacity. rowWith() makes a row, the tile lays
 * it out and paints it into an off-screen image, and the tests take positions from the tile's own
 * geometry() before they read pixels or probe points, so no list view is needed. The last test
 * compares whole images from a used tile and a new one, to catch layout kept after the row, font,
 * width or pixel ratio has changed.
 */
#include "widgets/library/clip_row_tile.h"

#include "models/clip/query_clip_row.h"
#include "state/library/library_store.h"
#include "widgets/library/browse_row_detail.h"
#include "widgets/library/readiness_dot.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

namespace {

// The edit runs after the id and title are set, so it can replace either. Fields it leaves alone
// stay unset, which the dot reads as nothing known.
QueryClipRow rowWith(const std::function<void(QueryClipRow&)>& edit)
{
    QueryClipRow row;
    row.clipId = QStringLiteral("clip-1");
    row.title = QStringLiteral("Song");
    edit(row);
    return row;
}

// An empty posture means that none has been read. The edit is a function, so a case names only the
// fields that matter to it.
struct DotCase {
    const char* name;
    std::function<void(QueryClipRow&)> edit;
    std::optional<ReadinessPosture> posture;
    ClipReadinessState state;
    QRgb color;
    const char* tooltip;
};

class ReadinessDotStates : public ::testing::TestWithParam<DotCase> {};

// The states form an order of precedence: a hidden row that is also mix-ready reads as hidden, and
// a main-ready row with metadata reads as playing in mixes as long as light admission is on.
TEST_P(ReadinessDotStates, FirstStateThatHoldsGivesColourAndTooltip)
{
    const DotCase& c = GetParam();
    const ReadinessDot dot = ReadinessDot::of(rowWith(c.edit), c.posture);
    EXPECT_EQ(dot.state, c.state);
    EXPECT_EQ(dot.color, c.color);
    EXPECT_EQ(dot.tooltip.toStdString(), c.tooltip);
}

// The first flag is light admission, the second main-only. The first can turn a main-ready song's
// dot green; the second only shortens the tooltip.
const ReadinessPosture kLight{true, false};
const ReadinessPosture kLightMainOnly{true, true};

// Three cases use the same row, main-ready with metadata, under different postures. Only light
// admission gives playsInMixes; with it off, or with no posture at all, the row falls through to
// metadataOnly. A row with nothing set ends in the last state, and the hidden colour alone is half
// transparent.
INSTANTIATE_TEST_SUITE_P(
    Library, ReadinessDotStates,
    ::testing::Values(
        DotCase{"hidden_wins_over_mix_ready", [](QueryClipRow& r) { r.hidden = true; r.isMixReady = true; }, kLight,
                ClipReadinessState::hidden, qRgba(0xB0, 0xB0, 0xB0, 0x80), "Hidden. It won't play in mixes."},
        DotCase{"mix_ready", [](QueryClipRow& r) { r.isMixReady = true; }, std::nullopt, ClipReadinessState::mixReady, 0xFF66BB6A,
                "Ready for mashups"},
        DotCase{"main_ready_under_light_admission", [](QueryClipRow& r) { r.isMainReady = true; r.hasMetadata = true; }, kLight,
                ClipReadinessState::playsInMixes, 0xFF9CCC65, "Plays in mixes. Not ready for mashups yet."},
        DotCase{"main_ready_main_only", [](QueryClipRow& r) { r.isMainReady = true; }, kLightMainOnly,
                ClipReadinessState::playsInMixes, 0xFF9CCC65, "Plays in mixes."},
        DotCase{"main_ready_without_light_admission", [](QueryClipRow& r) { r.isMainReady = true; r.hasMetadata = true; },
                ReadinessPosture{false, false}, ClipReadinessState::metadataOnly, 0xFFFFC107, "Not ready for mashups yet."},
        DotCase{"no_posture_reads_otherwise", [](QueryClipRow& r) { r.isMainReady = true; r.hasMetadata = true; }, std::nullopt,
                ClipReadinessState::metadataOnly, 0xFFFFC107, "Not ready for mashups yet."},
        DotCase{"metadata_main_only", [](QueryClipRow& r) { r.hasMetadata = true; }, kLightMainOnly, ClipReadinessState::metadataOnly,
                0xFFFFC107, "Not ready for mashups."},
        DotCase{"nothing_known", [](QueryClipRow&) {}, std::nullopt, ClipReadinessState::processingOrError, 0xFFB0B0B0,
                "Still getting ready, or it couldn't be read."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BrowseRowDetailTest, TempoLengthAndGenreJoinedOrNoLineAtAll)
{
    EXPECT_EQ(BrowseRowDetail::duration(185).toStdString(), "3:05");
    // Seconds are rounded before they are split into minutes: 59.6 becomes 60 and so "1:00", never
    // "0:60".
    EXPECT_EQ(BrowseRowDetail::duration(59.6).toStdString(), "1:00");
    const auto detail = BrowseRowDetail::of(rowWith([](QueryClipRow& r) {
        // The tempo is rounded to a whole number, 127.6 to 128, and the "--" between genre and
        // subgenre is shown as " / ".
        r.bpm = 127.6;
        r.durationSeconds = 185;
        r.genreTop1 = QStringLiteral("electronic--house");
    }));
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->text.toStdString(), "128 BPM · 3:05 · electronic / house");
    EXPECT_FALSE(detail->readinessGap);
    // With a null genre and neither tempo nor length there is nothing to join, so no detail is
    // returned at all instead of an empty line.
    EXPECT_FALSE(BrowseRowDetail::of(rowWith([](QueryClipRow& r) { r.genreTop1 = QString(); })));
}

class ClipRowTileTest : public ::testing::Test {
protected:
    ClipRowTileTest()
    {
        // The order of this list is the order of the rectangles in Geometry::controls and of the
        // index that hitTest() reports: 0 is add, 1 is hide.
        tile.setControlsOf([](const QueryClipRow&, int) {
            return QList<RowControl>{{QStringLiteral("add_"), QIcon(), QStringLiteral("Add to playlist"), true},
                                     {QStringLiteral("hide_"), QIcon(), QStringLiteral("Hide"), true}};
        });
    }

    ClipRowTile tile;
    // `row` painted over `background`.
    QImage painted(const QueryClipRow& row, QColor background)
    {
        // The format carries alpha, which the opacity test reads back after painting over a
        // transparent background. The row's rectangle starts at the origin, so points from
        // geometry() are also pixel positions in this image.
        QImage image(rect.size(), QImage::Format_ARGB32);
        image.fill(background);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = rect;
        option.font = font;
        tile.paintRow(&painter, option, row, 0);
        painter.end();
        return image;
    }

    QFont font = QApplication::font();
    QRect rect{0, 0, 640, 60};
};

TEST_F(ClipRowTileTest, TitleShowsAsTypedAndTheHitRectanglesAnswerTooltipsAndPresses)
{
    // One row meets several conditions at once: markup in the title that must stay plain text, the
    // instrumental flag that produces the badge, and the hidden flag that sets the dot's tooltip.
    const QueryClipRow row = rowWith([](QueryClipRow& r) {
        r.title = QStringLiteral("<b>x</b>");
        r.isNonLyrical = true;
        r.hidden = true;
    });
    EXPECT_EQ(ClipRowTile::textsOf(row).title.toStdString(), "<b>x</b>");

    const ClipRowTile::Geometry g = tile.geometry(rect, row, font);
    EXPECT_EQ(g.art.size(), QSize(34, 34));
    ASSERT_FALSE(g.badge.isEmpty());
    EXPECT_GT(g.badge.left(), g.title.left()) << "the badge follows the title";
    ASSERT_EQ(g.controls.size(), 2);
    EXPECT_LT(g.title.right(), g.controls.first().left());

    // Each probe is the centre of a rectangle from the same geometry() call, so painting positions
    // and hit areas are held to one layout.
    EXPECT_EQ(tile.tooltipAt(rect, row, 0, font, g.dot.center()).toStdString(), "Hidden. It won't play in mixes.");
    EXPECT_EQ(tile.tooltipAt(rect, row, 0, font, g.badge.center()).toStdString(), "Instrumental, no lyrics");
    EXPECT_EQ(tile.tooltipAt(rect, row, 0, font, g.controls.at(1).center()).toStdString(), "Hide");
    EXPECT_EQ(tile.hitTest(rect, row, font, g.controls.at(0).center()).control, 0);
    EXPECT_EQ(tile.hitTest(rect, row, font, g.art.center()).part, ClipRowTile::Part::art);

    // The row is still hidden and would have a dot tooltip; in select mode the leading spot gives
    // none.
    tile.setSelecting(true);
    EXPECT_TRUE(tile.tooltipAt(rect, row, 0, font, g.leading.center()).isEmpty()) << "the checkbox replaces the dot";
}

TEST_F(ClipRowTileTest, TheRowOfTheStoresSelectedSongIsOutlinedInTheAccentColour)
{
    const QueryClipRow row = rowWith([](QueryClipRow&) {});
    LibraryStore selection{{}};
    tile.setSelection(&selection);
    // The tile is given the store once, and each call changes only the store, so the paint has to
    // look up the current selection. The sampled pixel lies one below the top edge, midway across,
    // where the outline runs. Another song's id and no selection must both leave it unpainted.
    const auto outlineAt = [&](std::optional<QString> selected) {
        selection.setSelectedClipId(std::move(selected));
        return painted(row, Qt::black).pixel(rect.center().x(), 1);
    };
    EXPECT_EQ(outlineAt(row.clipId), 0xFF671DE7u);
    EXPECT_NE(outlineAt(QStringLiteral("clip-2")), 0xFF671DE7u);
    EXPECT_NE(outlineAt(std::nullopt), 0xFF671DE7u);
}

TEST_F(ClipRowTileTest, TheCarriedSongsRowIsPaintedAtThirtyFivePercent)
{
    const QueryClipRow carried = rowWith([](QueryClipRow& r) { r.isMixReady = true; });
    const QueryClipRow other = rowWith([](QueryClipRow& r) {
        r.clipId = QStringLiteral("clip-2");
        r.isMixReady = true;
    });
    // The readiness dot is opaque, so its alpha is the row's opacity.
    const auto dotAlpha = [&](const QueryClipRow& row) {
        return qAlpha(painted(row, Qt::transparent).pixel(tile.geometry(rect, row, font).dot.center()));
    };
    EXPECT_EQ(dotAlpha(carried), 255);

    tile.setCarriedClipId(carried.clipId);
    EXPECT_DOUBLE_EQ(tile.rowOpacity(carried), 0.35);
    EXPECT_DOUBLE_EQ(tile.rowOpacity(other), 1.0);
    // 0.35 of 255 is 89.25, which no 8-bit alpha can hold; the tolerance accepts 88 to 90.
    EXPECT_NEAR(dotAlpha(carried), 0.35 * 255, 1.5);
    EXPECT_EQ(dotAlpha(other), 255);

    tile.setCarriedClipId(std::nullopt);
    EXPECT_EQ(dotAlpha(carried), 255);
}

// A row painted again after a change looks as a tile that never saw it paints
// it: nothing laid out for the row before the change is reused.
TEST_F(ClipRowTileTest, ARowPaintedAfterAChangeMatchesAFreshTile)
{
    // Each entry differs from the first paint, 640 wide with the fixture's font at ratio 1, in a
    // single respect, so a failure names the input that the tile did not notice.
    struct Change {
        const char* name;
        std::function<void(QueryClipRow&)> edit;
        int width;
        qreal pointSizeFactor;
        qreal dpr;
    };
    const auto longTitle = [](QueryClipRow& r) {
        r.title = QStringLiteral("A rather long song title that runs well past the middle of the row");
        r.artists = QStringList{QStringLiteral("Some Artist")};
        r.bpm = 124;
    };
    const Change changes[] = {
        {"title", [](QueryClipRow& r) { r.title = QStringLiteral("Another title entirely, long enough to elide too"); }, 640, 1, 1},
        {"artist", [](QueryClipRow& r) { r.artists = QStringList{QStringLiteral("Another Artist")}; }, 640, 1, 1},
        {"width", [](QueryClipRow&) {}, 300, 1, 1},
        {"font", [](QueryClipRow&) {}, 640, 1.5, 1},
        {"pixel_ratio", [](QueryClipRow&) {}, 640, 1, 2},
    };
    QPalette palette;
    // The images are filled with black, so the text must be light. Dark text would vanish, and
    // stale titles would then compare as equal.
    palette.setColor(QPalette::Text, Qt::white);
    const auto paint = [&palette](ClipRowTile& with, const QueryClipRow& row, int width, const QFont& font, qreal dpr) {
        // The image is sized in device pixels while painting stays in logical ones: at ratio 2 a
        // 640 by 60 row gets a 1280 by 120 image.
        QImage image((QSizeF(width, 60) * dpr).toSize(), QImage::Format_ARGB32);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::black);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, width, 60);
        option.font = font;
        option.palette = palette;
        with.paintRow(&painter, option, row, 0);
        painter.end();
        return image;
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        ClipRowTile warm;
        const QueryClipRow before = rowWith(longTitle);
        // This first paint is what gives the tile something to keep. Without it the second paint
        // would be no different from that of a new tile.
        const QImage first = paint(warm, before, 640, font, 1);
        QueryClipRow after = before;
        change.edit(after);
        QFont changedFont = font;
        changedFont.setPointSizeF(font.pointSizeF() * change.pointSizeFactor);

        ClipRowTile fresh;
        const QImage expected = paint(fresh, after, change.width, changedFont, change.dpr);
        const QImage repainted = paint(warm, after, change.width, changedFont, change.dpr);
        EXPECT_TRUE(repainted == expected);
        // Guards the comparison above: if the change left no visible mark, a tile that reused its
        // old layout would match the fresh one too.
        EXPECT_FALSE(repainted == first);
    }
}

}  // namespace
