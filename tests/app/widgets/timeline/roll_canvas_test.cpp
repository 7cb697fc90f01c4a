/*
 * Checks the display list a canvas derives from the mix store, the viewport and the playhead, and
 * in several tests the pixels it paints from that list. A test loads a mix, changes one of those
 * inputs and looks items up by key, reading opacities, borders, child parts and positions. The
 * fixture wires the inputs straight to one canvas, so there is no engine, and playhead moves are
 * published by hand. The painting tests grab the widget and compare colours or whole images.
 */
#include "widgets/timeline/roll_canvas.h"

#include "constants/lane_colors.h"
#include "constants/palette.h"
#include "models/library/processing_progress.h"
#include "platform/virtual_clock.h"
#include "state/library/catalog_processing_store.h"
#include "state/mix_store.h"
#include "state/roll_viewport_store.h"
#include "support/demo_mix_loader.h"
#include "support/parsed_json.h"
#include "support/shuffled_mix.h"
#include "utils/timeline/mix_timeline_indexes.h"
#include "utils/timeline/shown_run_halves.h"
#include "utils/timeline/vocal_run_halves.h"

#include <QImage>
#include <QTest>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace {

using TestSupport::loadSections;
using TestSupport::plainSection;

// Takes the times before the text, while `DemoMix::Line` is filled with the text first. Leaving
// out the last two arguments gives a line without a reference, which pending edits then address by
// clip id and start.
DemoMix::Line line(const std::string& clipId, double start, double end, const std::string& text, bool timed,
                   std::optional<std::string> segref = std::nullopt, std::optional<int> index = std::nullopt)
{
    return {clipId, text, start, end, std::move(segref), index, timed};
}

class RollCanvasTest : public ::testing::Test {
protected:
    RollCanvasTest() { canvas.resize(1000, 416); }

    // Throws on an unknown key, so the test fails with the key's name. The reference points into
    // the canvas's current list; look the item up again after a change that builds a new one.
    const RollDisplayItem& item(const QString& key)
    {
        const RollDisplayItem* found = canvas.displayList().find(key);
        if (!found)
            throw std::runtime_error("no item " + key.toStdString());
        return *found;
    }

    // Keeps the order of the children, so comparing with a list also checks the order of the
    // parts.
    [[nodiscard]] QList<RollItemKind> childKinds(const QString& key)
    {
        QList<RollItemKind> kinds;
        for (const RollDisplayItem& part : item(key).children)
            kinds.append(part.kind);
        return kinds;
    }

    VirtualClock clock;
    MixStore store{clock};
    RollViewportStore viewport;
    PublishedValue<double> playhead{0.0};
    // Declared last because it is constructed from the three members above, and therefore
    // destroyed before them.
    RollCanvas canvas{store, viewport, playhead};
};

TEST_F(RollCanvasTest, OpacitiesFollowTheActiveLaneAndPendingEdits)
{
    DemoMix::Section section = plainSection(0, 16, 0, "main-song");
    section.mainLines = {line("main-song", 1, 3, "la la", false)};
    // The first line carries a reference and an index, the second neither, so the edits below can
    // address a whole reference, one line of it, or a line by clip and start. The number closing
    // each `vl:` key is the line's position within its lane.
    section.sectionLines = {line("vocal", 2, 4, "oh oh", false, "ref-a", 0), line("other", 6, 8, "hey", false)};
    loadSections(store, {section});

    EXPECT_EQ(item(QStringLiteral("seg:main-song@0.0")).opacity, 1);
    EXPECT_EQ(item(QStringLiteral("vl:vocal@2.0#0")).opacity, 0.4) << "the section lane is not active";
    EXPECT_EQ(item(QStringLiteral("lane_row_main")).borderWidth, 2);
    EXPECT_EQ(item(QStringLiteral("lane_row_section")).borderWidth, 0);

    // The two kinds of item fade differently when their lane is inactive: the main lane's song
    // tile drops to 0.8, its vocal line to 0.4.
    store.setActiveLaneOptimistic(QStringLiteral("section"));
    EXPECT_EQ(item(QStringLiteral("seg:main-song@0.0")).opacity, 0.8);
    EXPECT_EQ(item(QStringLiteral("vl:main-song@1.0#0")).opacity, 0.4);
    EXPECT_EQ(item(QStringLiteral("vl:vocal@2.0#0")).opacity, 1);

    // Naming the whole reference dims the line it belongs to; the other line in the same lane must
    // stay at full opacity.
    store.setVocalEditPending(QStringLiteral("section"), QStringLiteral("seg:ref-a"), VocalEditKind::dismiss);
    EXPECT_EQ(item(QStringLiteral("vl:vocal@2.0#0")).opacity, 0.2);
    EXPECT_EQ(item(QStringLiteral("vl:other@6.0#1")).opacity, 1);
    // With the line suffix the same edit kind adds a marked span inside the rectangle.
    store.setVocalEditPending(QStringLiteral("section"), QStringLiteral("seg:ref-a#line0"), VocalEditKind::dismiss);
    EXPECT_TRUE(childKinds(QStringLiteral("vl:vocal@2.0#0")).contains(RollItemKind::DismissedSpan));

    store.setVocalEditPending(QStringLiteral("section"), QStringLiteral("other@6.0"), VocalEditKind::advance);
    EXPECT_TRUE(canvas.displayList().find(QStringLiteral("vocal_rect_advancing")));
    EXPECT_EQ(item(QStringLiteral("vl:other@6.0#1")).borderWidth, 2);
}

TEST_F(RollCanvasTest, DetailFromOneHundredPixelsPerDownbeat)
{
    DemoMix::Section section = plainSection(0, 16, 0);
    // The lengths of 0.81 and 0.8 downbeats put two lines on either side of the width an identity
    // chip needs: at 99 px per downbeat they measure 80.19 px and 79.2 px.
    section.mainLines = {line("timed", 0, 1, "one two", true), line("wide", 2, 2.81, "words", false),
                         line("narrow", 4, 4.8, "words", false), line("named", 6, 12, "words", false),
                         line("untitled-artist", 13, 19, "words", false)};
    // The blank second artist must be dropped from the label, and an empty artist list must leave
    // the title alone, without a dash.
    DemoMix::Frame directory = {{"named", {{"title", "Song"}, {"version", "Live"}, {"artists", {"Band", " "}}}},
                                {"untitled-artist", {{"title", "Alone"}, {"artists", DemoMix::Frame::array()}}}};
    loadSections(store, {section}, 0, directory);
    // Zoom 1 is 200 px per downbeat, so 99 px becomes zoom 0.495 and 100 px becomes 0.5.
    const auto showAt = [&](double pixelsPerDownbeat) { viewport.setView(RollViewport(pixelsPerDownbeat / 200, false, -1)); };

    showAt(99);
    EXPECT_EQ(childKinds(QStringLiteral("vl:timed@0.0#0")), (QList<RollItemKind>{RollItemKind::IdentityChip}));
    EXPECT_EQ(item(QStringLiteral("vl:named@6.0#3/identity")).text, QStringLiteral("Band — Song (Live)"));
    EXPECT_EQ(item(QStringLiteral("vl:untitled-artist@13.0#4/identity")).text, QStringLiteral("Alone"));
    EXPECT_EQ(childKinds(QStringLiteral("vl:wide@2.0#1")), (QList<RollItemKind>{RollItemKind::IdentityChip}))
        << "80.19 px wide";
    EXPECT_TRUE(childKinds(QStringLiteral("vl:narrow@4.0#2")).isEmpty()) << "79.2 px wide";

    // One pixel more per downbeat swaps identity chips for lyrics: a timed line gets a chip for
    // each of its two words, an untimed one a single pill with its text.
    showAt(100);
    EXPECT_EQ(childKinds(QStringLiteral("vl:timed@0.0#0")), (QList<RollItemKind>{RollItemKind::WordChip, RollItemKind::WordChip}));
    EXPECT_EQ(childKinds(QStringLiteral("vl:narrow@4.0#2")), (QList<RollItemKind>{RollItemKind::TextPill}));
}

TEST_F(RollCanvasTest, WordsOfTheActiveLaneLightWhileSung)
{
    DemoMix::Section section = plainSection(0, 16, 0);
    section.mainLines = {line("timed", 0, 2, "one two", true)};
    section.sectionLines = {line("vocal", 0, 2, "three four", true)};
    loadSections(store, {section});

    // Two words share the line's 0 to 2, so the second, numbered from zero as `w1`, runs from 1 up
    // to but not including 2.
    const RollDisplayItem& second = item(QStringLiteral("vl:timed@0.0#0/w1"));
    EXPECT_FALSE(second.isLitAt(0.99));
    EXPECT_TRUE(second.isLitAt(1));
    EXPECT_FALSE(second.isLitAt(2)) << "its end is not part of it";
    EXPECT_FALSE(item(QStringLiteral("vl:vocal@0.0#0/w1")).isLitAt(1)) << "the section lane is not active";
}

// WCAG relative luminance and contrast ratio of two opaque colours.
double luminance(const QColor& color)
{
    // Converts an sRGB channel to linear light, which the weighted sum below needs; dark values
    // follow the straight part of the curve.
    const auto channel = [](double value) {
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double first = luminance(a);
    const double second = luminance(b);
    // The lighter colour goes on top whichever argument it is, so the ratio is at least 1; white
    // against black gives 1.05 / 0.05 = 21.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// `top` at `alpha` laid over the opaque `under`.
QColor over(const QColor& top, const QColor& under, double alpha)
{
    // Alpha 1 gives `top` and 0 gives `under`. The result is opaque, so it can serve as `under`
    // for the next layer.
    return QColor::fromRgbF(float(top.redF() * alpha + under.redF() * (1 - alpha)),
                            float(top.greenF() * alpha + under.greenF() * (1 - alpha)),
                            float(top.blueF() * alpha + under.blueF() * (1 - alpha)));
}

TEST_F(RollCanvasTest, WordsAtRestReadAtLeastFourAndAHalfToOneInEveryLaneActiveOrNot)
{
    constexpr double kUnlitWordAlpha = 0.78;  // white words at rest
    DemoMix::Section section = plainSection(0, 16, 0);
    section.lineLines = {line("line-song", 0, 2, "one two", true)};
    section.sectionLines = {line("section-song", 0, 2, "three four", true)};
    section.mainLines = {line("main-song", 0, 2, "five six", true)};
    loadSections(store, {section});

    const QList<std::pair<QString, QString>> runs = {{QStringLiteral("line"), QStringLiteral("vl:line-song@0.0#0")},
                                                     {QStringLiteral("section"), QStringLiteral("vl:section-song@0.0#0")},
                                                     {QStringLiteral("main"), QStringLiteral("vl:main-song@0.0#0")}};
    // Runs all nine pairs of active lane and inspected lane, since the active lane changes the
    // opacities that enter the contrast.
    for (const auto& [activeLane, unused] : runs) {
        store.setActiveLaneOptimistic(activeLane);
        for (const auto& [lane, key] : runs) {
            SCOPED_TRACE((lane + QStringLiteral(" with ") + activeLane + QStringLiteral(" active")).toStdString());
            const QColor row = item(QStringLiteral("lane_row_") + lane).fill;
            const RollDisplayItem& rect = item(key);
            const RollDisplayItem& word = item(key + QStringLiteral("/w0"));
            EXPECT_EQ(rect.fill, shadedSurface(laneColorFor(lane), 0.3));
            // The layers are composed from the bottom up as row, rectangle, word chip and text,
            // because contrast is only defined between opaque colours. The chip is faded by the
            // rectangle's opacity as well as its own, while the text uses the rectangle's separate
            // text opacity.
            const QColor body = over(rect.fill, row, rect.opacity);
            const QColor chip = over(word.fill, body, rect.opacity * word.opacity);
            const QColor text = over(Qt::white, chip, kUnlitWordAlpha * rect.textOpacity * word.opacity);
            EXPECT_GE(contrast(text, chip), 4.5) << "chip " << chip.name().toStdString() << ", text " << text.name().toStdString();
        }
    }
}

TEST_F(RollCanvasTest, APendingSwitchVeilsTheMainLaneFromItsSectionAndTheVocalsFromTheNext)
{
    std::vector<DemoMix::Section> sections;
    for (int i = 0; i < 5; ++i)
        sections.push_back(plainSection(4.0 * i, 4, 3 + i));
    loadSections(store, sections);
    EXPECT_FALSE(canvas.displayList().find(QStringLiteral("veil_main")));

    // Section 5 starts at downbeat 8, where the main lane's veil begins; the vocal lanes stay
    // clear until the section after it, at 12.
    store.setSwitchPending(5);
    const RollDisplayList& list = canvas.displayList();
    EXPECT_EQ(item(QStringLiteral("veil_main")).rect.left(), list.canvasX(8));
    EXPECT_EQ(item(QStringLiteral("veil_section")).rect.left(), list.canvasX(12));
    EXPECT_EQ(item(QStringLiteral("veil_line")).rect.left(), list.canvasX(12));
    // The veil must reach a full canvas width beyond the end of the built range, so its right edge
    // can't come into view while the list is being translated.
    EXPECT_GE(item(QStringLiteral("veil_main")).rect.right(), list.canvasX(list.builtTo) + canvas.width());

    store.setSwitchPending(9);
    EXPECT_FALSE(canvas.displayList().find(QStringLiteral("veil_main"))) << "no section from compseg 9 on";
}

TEST_F(RollCanvasTest, FramesTranslateTheListUntilTheViewLeavesWhatWasBuilt)
{
    // A single long section means the playhead crosses no section boundary, which leaves the
    // moving view as the cause of the new build.
    loadSections(store, {plainSection(0, 400, 0)});
    // Copied as a number, since a later build changes the list's origin.
    const double origin = canvas.displayList().originDownbeat;
    playhead.publish(3.9);
    EXPECT_EQ(canvas.displayList().originDownbeat, origin) << "within the 4 downbeat margin";
    playhead.publish(4.1);
    EXPECT_GT(canvas.displayList().originDownbeat, origin);
}

TEST_F(RollCanvasTest, AWideViewIsPaintedToItsRightEdgeFarFromWhereItWasBuilt)
{
    // 2600 px at zoom 1 span 13 downbeats: a view just under four spans past
    // the first build's origin ends 65 downbeats in, beyond a 10000 px canvas.
    canvas.resize(2600, 416);
    std::vector<DemoMix::Section> sections;
    // The 25 sections reach downbeat 200, so the mix fills the view far past its right edge. At
    // 200 px per downbeat, the 65 downbeats mentioned above come to 13000 px.
    for (int i = 0; i < 25; ++i)
        sections.push_back(plainSection(8.0 * i, 8, i, "song-" + std::to_string(i)));
    loadSections(store, sections);
    // Publishes 53.29 in one jump, so the view moves far from the origin without passing through
    // the positions between.
    playhead.publish(1.3 + 4 * 13 - 0.01);

    const QImage image = canvas.grab().toImage();
    const int laneTileY = 210 + 3 + 46 + 2 + 23;  // the middle of the main lane's lower half
    const QColor tile = shadedSurface(laneColorFor(QStringLiteral("main")), 0.25);
    // Samples 10 px from the right edge and then the middle, so a list that stops short of the
    // edge is told apart from one that paints no tile at all.
    EXPECT_EQ(image.pixelColor(2590, laneTileY), tile);
    EXPECT_EQ(image.pixelColor(1300, laneTileY), tile);
}

// The backdrop's buffer for a new size is made off the window's thread; the
// paints before it comes draw the backdrop straight in, and must look the same.
TEST_F(RollCanvasTest, TheBackdropLooksTheSameBeforeAndAfterItsBufferComes)
{
    std::vector<DemoMix::Section> sections;
    for (int i = 0; i < 6; ++i)
        sections.push_back(plainSection(8.0 * i, 8, i, "song-" + std::to_string(i)));
    loadSections(store, sections);
    playhead.publish(2.5);
    for (const QSize size : {QSize(1000, 416), QSize(640, 300), QSize(1200, 416)}) {
        canvas.resize(size);
        // Must be grabbed before the wait below: waiting runs the event loop, which lets the
        // buffer arrive, and from then on the straight drawing for this size can't be captured.
        const QImage straightIn = canvas.grab().toImage();
        // Compares with the grabbed image's size, which is in device pixels, rather than with the
        // widget's size.
        ASSERT_TRUE(QTest::qWaitFor([&] { return canvas.backdropBufferSize() == straightIn.size(); }))
            << "no buffer came for " << size.width() << "x" << size.height();
        const QImage fromBuffer = canvas.grab().toImage();
        // Stops on a size mismatch first, so that a failure of the next check means differing
        // pixels.
        ASSERT_EQ(fromBuffer.size(), straightIn.size());
        EXPECT_EQ(fromBuffer, straightIn) << size.width() << "x" << size.height();
    }
}

TEST_F(RollCanvasTest, ASectionWhoseSongIsBeingPreparedShowsTheChipAndAReadyOneNone)
{
    loadSections(store, {plainSection(0, 2, 0, "ready-song"), plainSection(2, 2, 1, "new-song")});
    CatalogProcessingStore processing;
    const auto push = [&processing](const char* json) {
        // Kept in a named variable so the parsed document outlives the call that reads its object.
        const TestSupport::ParsedJson event(json);
        processing.handleProgressEvent(ProcessingProgress::fromJson(event.object()));
    };
    // These events arrive before the canvas is given the store, so attaching it must also pick up
    // progress that is already recorded.
    push(R"({"clip_id":"ready-song","stage":"completed"})");
    push(R"({"clip_id":"new-song","stage":"started"})");
    push(R"({"clip_id":"new-song","stage":"phase","phase":"transcribing","index":2,"of":5})");
    const QString ready = QStringLiteral("seg:ready-song@0.0");
    const QString preparing = QStringLiteral("seg:new-song@2.0");
    EXPECT_TRUE(item(preparing).chip.isEmpty()) << "no chip without the catalogue's preparation";
    const RollDisplayList& list = canvas.displayList();
    // Item rectangles are measured from the list's origin downbeat; this shift turns them into
    // widget coordinates for the view at the current playhead.
    const double offset =
        -(viewport.view().leftDownbeat(playhead.value(), canvas.width()) - list.originDownbeat) * list.pixelsPerDownbeat;
    const QRectF tile = item(preparing).rect.translated(offset, 0);
    // `toAlignedRect` rounds outwards, so the grabbed area covers the whole corner even when the
    // tile starts at a fraction of a pixel.
    const QRect corner = QRectF(tile.right() - 80, tile.top(), 80, 24).toAlignedRect();
    // A corner partly outside the widget would leave some of the compared area unpainted by the
    // canvas, making the image checks below meaningless.
    ASSERT_TRUE(canvas.rect().contains(corner));
    // Taken before the store is attached; it is the reference both for the chip appearing and for
    // its disappearing without a trace.
    const QImage without = canvas.grab(corner).toImage();

    canvas.setProcessingStore(&processing);
    EXPECT_TRUE(item(ready).chip.isEmpty());
    // The label's numbers come from the event's `index` 2 and `of` 5.
    EXPECT_EQ(item(preparing).chip.label(), QStringLiteral("Lyrics 2/5"));
    EXPECT_NE(canvas.grab(corner).toImage(), without) << "the chip is painted at the tile's top right corner";

    push(R"({"clip_id":"new-song","stage":"completed"})");
    EXPECT_TRUE(item(preparing).chip.isEmpty()) << "the tile follows the store";
    EXPECT_EQ(canvas.grab(corner).toImage(), without);
}

// Lists decoded off the event loop's thread come with their lanes' halves,
// chosen from what the lane rows said they show: the rows take them as they
// are, and they are the halves the rows would have chosen.
TEST_F(RollCanvasTest, LanesTakeTheHalvesChosenWithTheirListAndSayWhatTheyShow)
{
    MixTimelineIndexBuilder indexes;
    // One chooser per lane, kept across both mixes, so each has seen the same sequence of tables
    // as the canvas's lane row when it chooses for the second mix.
    std::vector<VocalRunHalves> choosingThemselves;
    choosingThemselves.resize(LaneIds::kAll.size());
    for (const QList<MixSegmentView>& mix : {TestSupport::shuffledMix(7, 60), TestSupport::shuffledMix(8, 70)}) {
        MixContentUpdate update;
        update.segments = mix;
        // The second mix is built against what the rows published after taking the first, so this
        // also covers a choice that depends on earlier ones.
        update.timelineIndexes = indexes.build(mix, store.shownRunHalves().get());
        // Holds a share of the indexes, because `update` is moved into the store on the next line
        // and must not be read after that.
        const std::shared_ptr<const MixTimelineIndexes> built = update.timelineIndexes;
        store.updateMixContent(std::move(update));
        for (std::size_t lane = 0; lane < LaneIds::kAll.size(); ++lane) {
            SCOPED_TRACE(LaneIds::kAll[lane].toStdString());
            choosingThemselves[lane].update(built->runTables[lane]);
            // Checks both directions: the row reports the halves that came with the list, and the
            // canvas shows the same ones an independent chooser arrives at from the run table
            // alone.
            EXPECT_EQ(store.shownRunHalves()->current(int(lane)).halves, built->runHalves[lane]->halves);
            EXPECT_EQ(canvas.laneHalves().value(LaneIds::kAll[lane]), choosingThemselves[lane].halves());
        }
    }
}

}  // namespace
