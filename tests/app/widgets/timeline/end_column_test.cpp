/*
 * Exercises the column at the timeline's right edge, which shows what comes after the visible
 * window: the next section vocal, the next main part and that part's alternatives. The fixture
 * loads two parts into a store, publishes a playhead and shows the column. Tests then change the
 * store or the playhead and look up child widgets by object name to see what changed. The column
 * is read-only until takeActions() installs callbacks, which record each gesture in a list. Time
 * moves only through the virtual clock.
 */
#include "widgets/timeline/end_column.h"

#include "platform/virtual_clock.h"
#include "state/mix_store.h"
#include "state/roll_viewport_store.h"
#include "support/demo_mix_loader.h"
#include "tutorial/tutorial_anchor.h"
#include "widgets/timeline/end_main_cell.h"
#include "widgets/timeline/end_secondary_row.h"
#include "widgets/timeline/end_section_badge.h"
#include "widgets/timeline/end_section_tile.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using TestSupport::loadSections;
using TestSupport::plainSection;

// A 1000 px timeline 416 px high (lanes of 100 px) following a playhead at 1:
// the window is 0.5 … 5.5 and the column hides its last half downbeat.
class EndColumnTest : public ::testing::Test {
protected:
    EndColumnTest()
    {
        DemoMix::Section playing = plainSection(0, 8, 0, "playing");
        // Spans 2 to 4, inside the window of 0.5 to 5.5, so this clip counts as already on screen.
        playing.sectionLines = {{"on-screen", "la", 2, 4, "r0", 0, false}};
        DemoMix::Section next = plainSection(8, 8, 1, "leaving");
        next.isTransition = true;
        next.toClipId = "arriving";
        // Five alternatives, two more than the three rows the column makes.
        next.secondaryMains = {"alt-0", "alt-1", "alt-2", "alt-3", "alt-4"};
        // The same clip comes again at 9 and must be passed over. The column should offer
        // "upcoming" at 9.5 instead, 8.5 downbeats from the playhead, which its badge rounds up to
        // 9.
        next.sectionLines = {{"on-screen", "la", 9, 10, "r1", 0, false}, {"upcoming", "oh", 9.5, 12, "r2", 0, false}};
        loadSections(store, {playing, next});
        playhead.publish(1);
        column.resize(100, 416);
        column.setTimelineWidth(1000);
        column.show();
    }

    template <typename T>
    T* child(const QString& key)
    {
        // A missing widget throws with its name, so the test fails there instead of going on with
        // a null pointer.
        T* found = column.findChild<T*>(key);
        if (!found)
            throw std::runtime_error("no widget " + key.toStdString());
        return found;
    }

    void takeActions()
    {
        // Tests that need gestures call this first; the others see the column as a read-only
        // timeline has it.
        EndColumnActions actions;
        actions.sectionAdvance = [this](const OffscreenSectionTarget& target) { advanced.append(target); };
        actions.sectionPicker = [this](const OffscreenSectionTarget& target) { picked.append(target); };
        actions.secondaryTap = [this](qint64 compseg, qint64 index) { switched.append({compseg, index}); };
        column.setActions(actions);
    }

    // The order matters: the store is built on the clock, and the column refers to the store,
    // viewport, playhead and clock above it. Being declared after them, it is also destroyed
    // before them.
    VirtualClock clock;
    MixStore store{clock};
    RollViewportStore viewport;
    PublishedValue<double> playhead{0.0};
    EndColumn column{store, viewport, playhead, nullptr, clock};
    QList<OffscreenSectionTarget> advanced;
    QList<OffscreenSectionTarget> picked;
    QList<QPair<qint64, qint64>> switched;
};

TEST_F(EndColumnTest, ShowsWhatComesNextBeyondTheWindow)
{
    ASSERT_TRUE(column.sectionTarget());
    EXPECT_EQ(column.sectionTarget()->clipId, QStringLiteral("upcoming")) << "the song already on screen is skipped";
    EXPECT_EQ(child<EndSectionTile>(QStringLiteral("end_section_tile"))->tile().badgeText(), QStringLiteral("▵9"));
    EXPECT_TRUE(column.findChild<QWidget*>(QStringLiteral("end_line_cell")));

    const EndMainCell* main = child<EndMainCell>(QStringLiteral("end_main_cell"));
    ASSERT_TRUE(main->tile());
    EXPECT_EQ(main->tile()->clipId, QStringLiteral("arriving")) << "a transition shows the song it leads into";
    // The next part starts at 8 and the playhead is at 1, hence 7.
    EXPECT_EQ(main->tile()->badgeText(), QStringLiteral("▵7"));

    EXPECT_TRUE(child<EndSecondaryRow>(QStringLiteral("end_main_secondary_2"))->isVisible());
    EXPECT_FALSE(child<EndSecondaryRow>(QStringLiteral("end_main_secondary_2"))->dimmed());
    EXPECT_EQ(column.findChildren<EndSecondaryRow*>().size(), 3) << "three alternatives at most";

    playhead.publish(1.6);
    EXPECT_EQ(main->tile()->badgeText(), QStringLiteral("▵7")) << "6.4 downbeats away, rounded up";
}

TEST_F(EndColumnTest, MarksAnAdvanceAndAPendingSwitch)
{
    // "seg:r2" names the upcoming vocal by its segref. The tile's object name changes to
    // "end_section_advancing" along with its look, so the lookup below checks the name too.
    store.setVocalEditPending(QStringLiteral("section"), QStringLiteral("seg:r2"), VocalEditKind::advance);
    const EndSectionTile* tile = child<EndSectionTile>(QStringLiteral("end_section_advancing"));
    EXPECT_TRUE(tile->advancing());

    // The rows belong to part 1, so only a switch pending for part 1 dims them; moving the mark to
    // part 2 brings them back.
    store.setSwitchPending(1);
    EXPECT_TRUE(child<EndSecondaryRow>(QStringLiteral("end_main_secondary_0"))->dimmed());
    store.setSwitchPending(2);
    EXPECT_FALSE(child<EndSecondaryRow>(QStringLiteral("end_main_secondary_0"))->dimmed());
}

// The cells keep their pictures between frames of the canvas under them; each
// change of what they show must still reach the screen.
TEST_F(EndColumnTest, EachCellsPictureFollowsWhatItShows)
{
    // Grabbing renders the cell through its own paint code, so a kept picture that wasn't dropped
    // would show up here as an unchanged image.
    const auto picture = [this](const QString& key) { return child<QWidget>(key)->grab().toImage(); };
    const QImage section = picture(QStringLiteral("end_section_tile"));
    const QImage secondary = picture(QStringLiteral("end_main_secondary_0"));
    const QImage main = picture(QStringLiteral("end_main_cell"));
    EXPECT_EQ(picture(QStringLiteral("end_section_tile")), section) << "nothing changed, nothing differs";

    store.setVocalEditPending(QStringLiteral("section"), QStringLiteral("seg:r2"), VocalEditKind::advance);
    EXPECT_NE(picture(QStringLiteral("end_section_advancing")), section) << "an advancing tile is drawn faint";
    store.setSwitchPending(1);
    EXPECT_NE(picture(QStringLiteral("end_main_secondary_0")), secondary) << "a dimmed row";
    store.setSwitchPending(2);
    EXPECT_EQ(picture(QStringLiteral("end_main_secondary_0")), secondary) << "and back";

    // The next part is now 5.5 downbeats away, so the badge goes from 7 to 6.
    playhead.publish(2.5);
    EXPECT_NE(picture(QStringLiteral("end_main_cell")), main) << "the badge counts down";
}

TEST_F(EndColumnTest, TheHostAdvancesPicksAndSwitchesFromItsCells)
{
    takeActions();
    auto* tile = child<EndSectionTile>(QStringLiteral("end_section_tile"));
    QTest::mouseDClick(tile, Qt::LeftButton);
    ASSERT_EQ(advanced.size(), 1);
    // "r2" belongs to "upcoming", so the gesture carries the vocal that the tile shows.
    EXPECT_EQ(advanced.first().segrefId, QStringLiteral("r2"));

    // A right click and a click on the badge both open the picker, which makes two picks before
    // the long press begins.
    QTest::mouseClick(tile, Qt::RightButton);
    QTest::mouseClick(child<EndSectionBadge>(QStringLiteral("end_section_alternatives")), Qt::LeftButton);
    QTest::mousePress(tile, Qt::LeftButton);
    // The press must last the full 500 ms: nothing happens at 499, and the last millisecond fires
    // while the button is still down.
    clock.advanceMs(499);
    EXPECT_EQ(picked.size(), 2);
    clock.advanceMs(1);
    EXPECT_EQ(picked.size(), 3) << "a long press";
    QTest::mouseRelease(tile, Qt::LeftButton);

    store.setSwitchPending(1);
    QTest::mouseClick(child<EndSecondaryRow>(QStringLiteral("end_main_secondary_1")), Qt::LeftButton);
    // The pair is the part and the alternative's index. Dimming is only a look and doesn't block
    // the click.
    EXPECT_EQ(switched, (QList<QPair<qint64, qint64>>{{1, 1}})) << "a faint row still switches";
}

TEST_F(EndColumnTest, TheSectionTileAnchorsTheAdvanceTipWhileItCanAdvance)
{
    // The anchor is there even without a tutorial; whether it is enabled depends on the actions
    // and on a target.
    column.setTutorial(nullptr);
    auto* anchor = column.findChild<TutorialAnchor*>();
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->anchorId(), QStringLiteral("section-advance-double-tap"));
    EXPECT_FALSE(anchor->isEnabled()) << "a read-only timeline cannot advance";

    takeActions();
    EXPECT_TRUE(anchor->isEnabled());
    auto* tile = child<EndSectionTile>(QStringLiteral("end_section_tile"));
    ASSERT_TRUE(anchor->resolveRect().has_value());
    EXPECT_EQ(anchor->resolveRect()->size(), QSizeF(tile->size())) << "it points at the tile";

    // The window now runs from 11.5 to 16.5. The last section vocal began at 9.5, so nothing is
    // left to advance.
    playhead.publish(12);
    EXPECT_FALSE(anchor->isEnabled()) << "no section vocal comes beyond the window";
}

TEST_F(EndColumnTest, AReadOnlyTimelineOffersNoGestures)
{
    EXPECT_FALSE(child<QWidget>(QStringLiteral("end_section_alternatives"))->isVisible());
    auto* tile = child<EndSectionTile>(QStringLiteral("end_section_tile"));
    EXPECT_TRUE(tile->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Without actions there is no callback for the row to call, so the click must leave the list
    // empty.
    QTest::mouseClick(child<EndSecondaryRow>(QStringLiteral("end_main_secondary_0")), Qt::LeftButton);
    EXPECT_TRUE(switched.isEmpty());
}

}  // namespace
