/*
 * Checks the mix page as a whole: its playback pill, play button, guest limits, inspector
 * placement, vanished selections and the Space and Escape keys. Most tests mount a page through
 * makePage(), change the shared mix store or the page's selection, and read the resulting widgets
 * by object name, mostly without running the event loop, so the page has to react within the call.
 * Snack bar texts serve as evidence that a key or an update was acted on, and the virtual clock
 * times their disappearance. The sheet height rule is tested on its own as plain arithmetic.
 */
#include "widgets/mix_page/mix_page.h"

#include "app/widgets/shell/shell_fixture.h"
#include "models/engine/connection_class.h"
#include "models/mix/mix_limit_read_warnings.h"
#include "models/mix/mix_content_update.h"
#include "models/mix/mix_limit_status.h"
#include "models/mix/mix_segment_view.h"
#include "state/playhead_controller.h"
#include "models/mix/selected_roll_object.h"
#include "state/roll_selection.h"
#include "widgets/dj_controls/dj_controls_panel.h"
#include "widgets/inspector/mix_inspector.h"
#include "widgets/mix_page/inspector_sheet.h"
#include "widgets/mix_page/mix_page_layout.h"
#include "widgets/mix_page/mix_timeline_stack.h"
#include "widgets/mix_page/playback_readout.h"
#include "widgets/timeline/piano_roll.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

const QString kAtLimit = QStringLiteral("This mix is at its length limit. Start a new mix to keep playing.");

class MixPageTest : public ShellFixture {
protected:
    // The page starts without a connection, and tests that need one call connect() afterwards.
    // Passing false leaves it as a tab that is not current.
    MixPage* makePage(bool active = true)
    {
        playhead = std::make_unique<PlayheadController>(mix);
        MixPage* page = mount(new MixPage(providers, playhead.get(), [](const QString&) {}, [](const QString&) {}));
        page->setActiveTab(active);
        return page;
    }

    void connect() { mix.setWsStatus(MixStore::kStatusConnected); }

    // Takes the limit as JSON and runs it through the wire parser, so these tests cover the same
    // reading step as a message would. Read warnings are dropped.
    void setLimit(const char* json)
    {
        const TestSupport::ParsedJson limit(json);
        MixLimitReadWarnings warnings;
        mix.setMixLimit(MixLimitStatus::fromWire(limit.element(), warnings));
    }

    // Searches the whole window by object name and type, hidden widgets included, and gives null
    // when nothing matches. A widget that is found may therefore still be invisible.
    template <typename T = QWidget>
    T* find(const QString& key) const
    {
        return root.findChild<T*>(key);
    }

    void TearDown() override
    {
        root.pageStack()->removeWidget(root.pageStack()->currentWidget());
        delete root.pageStack()->currentWidget();
        playhead.reset();
    }

    std::unique_ptr<PlayheadController> playhead;
};

TEST_F(MixPageTest, TheReadoutRoundsTheTempoAndTakesTheDownbeatDown)
{
    makePage();
    // The two numbers round differently: tempo 127.5 goes up to 128, while downbeat 41.97 stays
    // 41, because 42 has not been reached yet.
    play(41.97, 127.5);
    EXPECT_FALSE(find(PlaybackReadout::kKey)->isVisible()) << "no pill while not connected";

    connect();
    ASSERT_TRUE(find(PlaybackReadout::kKey)->isVisible());
    EXPECT_EQ(find<QLabel>(PlaybackReadout::kTempoKey)->text(), QStringLiteral("128 BPM"));
    EXPECT_EQ(find<QLabel>(PlaybackReadout::kDownbeatKey)->text(), QStringLiteral("⬇ 41"));
    EXPECT_EQ(find<QLabel>(PlaybackReadout::kDownbeatKey)->accessibleName(), QStringLiteral("Downbeat 41"));
}

TEST_F(MixPageTest, TheReadoutSitsNearTheRightEdgeAndNeverCloserThanFourPixels)
{
    // 1000 - 200 leaves 800 px of free width, and 0.95 × 800 = 760 keeps a 40 px gap. In the
    // second case the minimum gap decides: 100 - 60 - 4 = 36.
    EXPECT_EQ(PlaybackReadout::leftEdge(1000, 200), 760);
    EXPECT_EQ(PlaybackReadout::leftEdge(100, 60), 36) << "0.95 × 40 = 38 would leave 2 px";
}

TEST_F(MixPageTest, ThePlayButtonIsBlockedWhileStoppedAtTheLengthLimitButPauseStillWorks)
{
    makePage();
    connect();
    // All 40 of 40 parts are used and the last index is 39, so playback has nowhere to go once it
    // is stopped here.
    setLimit(R"({"limit":40,"compseg_count":40,"last_index":39,"at_end":true,"at_limit":true})");
    mix.setEnginePlaying(false);

    auto* blocked = find<QToolButton>(QStringLiteral("transportPlayDisabled"));
    ASSERT_NE(blocked, nullptr);
    // The button's object name differs between the blocked and the normal state, so finding
    // nothing under the normal name shows that no usable button remains.
    EXPECT_EQ(find(QStringLiteral("transportButton")), nullptr);
    EXPECT_EQ(blocked->toolTip(), kAtLimit);
    EXPECT_EQ(blocked->accessibleName(), kAtLimit);
    blocked->click();
    EXPECT_TRUE(snackBarText().isEmpty()) << "the blocked button takes no press";

    // The limit stays in force and only the playing state changes. The button is looked up again
    // because its name changes with the state.
    mix.setEnginePlaying(true);
    auto* pause = find<QToolButton>(QStringLiteral("transportButton"));
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->accessibleName(), QStringLiteral("Pause"));
    EXPECT_TRUE(pause->toolTip().isEmpty());
}

TEST_F(MixPageTest, AGuestsPillHasNoTransportOrUndo)
{
    mix.setConnectionClass(ConnectionClass::guest);
    makePage();
    connect();
    EXPECT_TRUE(find(PlaybackReadout::kKey)->isVisible());
    // Both buttons exist for a guest and are merely hidden. If they were not created at all,
    // find() would return null and this line would crash.
    EXPECT_FALSE(find(QStringLiteral("transportButton"))->isVisible());
    EXPECT_FALSE(find(QStringLiteral("undoPendingEditsButton"))->isVisible());
}

TEST_F(MixPageTest, TheTimelineTakesEditsOnlyWhileThisDeviceIsTheHost)
{
    mix.setConnectionClass(ConnectionClass::guest);
    MixPage* page = makePage();
    connect();
    // The same roll is kept through both changes of class, so the switch must reach the existing
    // widget and not just a newly built page.
    PianoRoll* roll = page->stack()->roll();
    EXPECT_TRUE(roll->readOnly());
    mix.setConnectionClass(ConnectionClass::host);
    EXPECT_FALSE(roll->readOnly()) << "a guest who becomes the host can edit";
    mix.setConnectionClass(ConnectionClass::guest);
    EXPECT_TRUE(roll->readOnly());
}

// One window width and what it should show. A sheetHeight of 0 means that no sheet is expected.
struct WindowCase {
    const char* name;
    int width;
    bool rail;
    int sheetHeight;
};

class MixPageInspectorPlacement : public MixPageTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(MixPageInspectorPlacement, ShowsARailOnWideWindowsAndASheetOnNarrowOnes)
{
    root.resize(GetParam().width, 800);
    MixPage* page = makePage();
    EXPECT_FALSE(find(MixPage::kRailKey)->isVisible()) << "nothing selected";
    EXPECT_FALSE(find(InspectorSheet::kKey)->isVisible());

    // Sets the layout flag directly, without a selected object, so only the placement is under
    // test.
    page->setSelectionPresent(true);
    QWidget* rail = find(MixPage::kRailKey);
    EXPECT_EQ(rail->isVisible(), GetParam().rail);
    if (GetParam().rail) {
        EXPECT_EQ(rail->width(), 360);
        // QRect::right() is left + width - 1, so a rail flush with the edge of a page 1280 px wide
        // ends at 1279.
        EXPECT_EQ(rail->geometry().right(), page->width() - 1);
    }
    QWidget* sheet = find(InspectorSheet::kKey);
    EXPECT_EQ(sheet->isVisible(), GetParam().sheetHeight > 0);
    if (GetParam().sheetHeight > 0) {
        EXPECT_EQ(sheet->height(), GetParam().sheetHeight);
        EXPECT_EQ(sheet->width(), page->width());
    }
}

TEST_F(MixPageTest, SelectingOnTheTimelineOpensTheInspectorAndItsCloseClearsTheSelection)
{
    root.resize(1280, 800);
    MixPage* page = makePage();
    SelectedRollObject part;
    part.compseg = 3;
    part.mainClip = QStringLiteral("clip-3");
    // Goes through the selection store, as opposed to setSelectionPresent(), so the page's own
    // link from selection to inspector is covered as well.
    page->stores().selection().select(part);

    QWidget* rail = find(MixPage::kRailKey);
    ASSERT_TRUE(rail->isVisible());
    auto* inspector = rail->findChild<MixInspector*>();
    ASSERT_NE(inspector, nullptr);
    EXPECT_EQ(inspector->selected(), part);
    EXPECT_TRUE(inspector->canEdit()) << "the host in a window 1280 px wide";

    // The close button has to clear the store's selection, and the rail then hides as a result.
    // Hiding the rail alone would leave the part selected.
    QTest::mouseClick(rail->findChild<QWidget*>(QStringLiteral("inspector_close")), Qt::LeftButton);
    EXPECT_FALSE(page->stores().selection().selected().has_value());
    EXPECT_FALSE(rail->isVisible());
}

// The two widths sit on either side of the boundary: 1280 is the first with a rail, and 1279 still
// gets the sheet.
INSTANTIATE_TEST_SUITE_P(Window, MixPageInspectorPlacement,
                         ::testing::Values(WindowCase{"wide_1280", 1280, true, 0}, WindowCase{"narrow_1279", 1279, false, 108}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SheetCase {
    const char* name;
    int told;
    int windowHeight;
    bool expanded;
    int height;
};

class InspectorSheetHeight : public ::testing::TestWithParam<SheetCase> {};

TEST_P(InspectorSheetHeight, LeavesTheTimeline240PixelsWhereItCan)
{
    EXPECT_EQ(MixPageLayout::sheetHeight(GetParam().told, GetParam().windowHeight, GetParam().expanded), GetParam().height);
}

// The timeline's 240 px come off first. From 600 that leaves 360, enough for the collapsed 108 and
// the upper bound for the expanded sheet. From 300 only 60 remain, less than 108, so the sheet
// shrinks to 60, and from 240 nothing is left.
INSTANTIATE_TEST_SUITE_P(Sheet, InspectorSheetHeight,
                         ::testing::Values(SheetCase{"collapsed", 600, 1000, false, 108},
                                           SheetCase{"expanded", 600, 1000, true, 360},
                                           SheetCase{"short_column", 300, 1000, false, 60},
                                           SheetCase{"no_room", 240, 1000, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MixPageTest, TheSheetHandleTogglesOnATapAndFollowsTheDragsDirection)
{
    root.resize(1000, 1000);
    MixPage* page = makePage();
    page->setSelectionPresent(true);
    auto* sheet = find<InspectorSheet>(InspectorSheet::kKey);
    // Reads the policy afresh on each call, since it changes when the sheet expands.
    const auto scrollBarPolicy = [sheet] { return sheet->findChild<QScrollArea*>()->verticalScrollBarPolicy(); };
    EXPECT_EQ(scrollBarPolicy(), Qt::ScrollBarAlwaysOff) << "no nested scroll bar in the collapsed sheet";
    QTest::mouseClick(find(InspectorSheet::kHandleKey), Qt::LeftButton);
    EXPECT_TRUE(sheet->expanded());
    EXPECT_EQ(scrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(sheet->height(), 450);
    // The sign decides the outcome: 0 collapses, and -300, upward in Qt's coordinates, expands.
    // Each call starts from the opposite state, so neither check can pass without a change.
    sheet->endDrag(0);
    EXPECT_FALSE(sheet->expanded()) << "a drag without speed collapses";
    sheet->endDrag(-300);
    EXPECT_TRUE(sheet->expanded());
}

TEST_F(MixPageTest, ASelectionThatLeftTheMixClosesAndSaysSoForThreeSeconds)
{
    struct Case {
        const char* name;
        // Without a label the message falls back to a general wording.
        std::optional<QString> label;
        QString message;
    };
    const Case cases[] = {
        {"labelled", QStringLiteral("Artist - Song"), QStringLiteral("Artist - Song is no longer in the mix")},
        {"unlabelled", std::nullopt, QStringLiteral("That selection is no longer in the mix")},
    };
    MixPage* page = makePage();
    // Counts on across the cases, giving part 1 and then part 2, so the second update differs from
    // the first. Both lie before the selected part 50.
    qint64 remaining = 0;
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        SelectedRollObject part;
        part.compseg = 50;
        part.label = item.label;
        page->stores().selection().select(part);

        MixSegmentView other;  // a part before it: the selected one left the mix
        other.compsegIndex = ++remaining;
        MixContentUpdate update;
        update.segments = QList<MixSegmentView>{other};
        mix.updateMixContent(std::move(update));
        EXPECT_FALSE(page->stores().selection().selected().has_value());
        EXPECT_EQ(snackBarText(), item.message);
        // Stops one millisecond short of the limit, where the message must still stand. The next
        // single millisecond removes it, which pins the duration exactly.
        clock.advanceMs(MixPage::kVanishedSelectionMs - 1);
        EXPECT_EQ(snackBarText(), item.message);
        clock.advanceMs(1);
        QCoreApplication::processEvents();
        EXPECT_TRUE(snackBarText().isEmpty());
    }
}

TEST_F(MixPageTest, TheSpaceBarWithoutAConnectionSaysSoForTwoSeconds)
{
    MixPage* page = makePage();
    // No test step has connected the store, so the press cannot start playback and has to be
    // answered with the message.
    QTest::keyClick(page, Qt::Key_Space);
    EXPECT_EQ(snackBarText(), MixPage::kNotConnectedMessage);
    clock.advanceMs(1'999);
    EXPECT_EQ(snackBarText(), MixPage::kNotConnectedMessage);
    clock.advanceMs(1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(snackBarText().isEmpty());
}

TEST_F(MixPageTest, AClickOnAPanelControlKeepsSpaceAndEscapeOnThePage)
{
    MixPage* page = makePage();
    root.window()->activateWindow();
    auto* panel = page->findChild<DjControlsPanel*>();
    ASSERT_NE(panel, nullptr);
    panel->expand();
    // A control of the panel that goes away under the click, as its switches do when it rebuilds.
    auto* control = new QPushButton(QStringLiteral("Auto"), panel);
    control->setFocusPolicy(Qt::StrongFocus);
    control->show();
    // When a focused widget hides, Qt hands the focus to another one in the chain, which could lie
    // outside the page. That is the situation this click sets up.
    QObject::connect(control, &QPushButton::clicked, control, &QWidget::hide);
    QTest::mouseClick(control, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowActive(root.window()));
    QWidget* focus = QApplication::focusWidget();
    // A null focus fails here too, because isAncestorOf() is false for null.
    EXPECT_TRUE(focus == page || page->isAncestorOf(focus)) << "the focus stays on the mix page";

    auto* button = new QPushButton(QStringLiteral("Other"), panel);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, button, [&clicks] { ++clicks; });
    button->show();
    // Focus can only be taken by a visible widget, so show() comes first.
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    // With no connection, this message is the sign that the page took the key as a request to
    // play.
    EXPECT_EQ(snackBarText(), MixPage::kNotConnectedMessage) << "space asks to play from any control of the page";
    EXPECT_EQ(clicks, 0) << "and does not press the focused button";

    QTest::keyClick(button, Qt::Key_Escape);
    EXPECT_FALSE(panel->expanded());
}

TEST_F(MixPageTest, TheSpaceBarDoesNothingForAGuestOffTheTabOrWhileATextFieldHasTheFocus)
{
    MixPage* page = makePage(false);
    QTest::keyClick(page, Qt::Key_Space);
    EXPECT_TRUE(snackBarText().isEmpty()) << "not the current tab";

    page->setActiveTab(true);
    auto* field = new QLineEdit(page);
    field->show();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Space);
    EXPECT_TRUE(snackBarText().isEmpty());
    // The typed space shows that the key did arrive at the field, so the missing message means the
    // page left it alone.
    EXPECT_EQ(field->text(), QStringLiteral(" "));
    // Removes the text field, so that it cannot be the reason for the silence in the guest check
    // below.
    delete field;

    // The page is current and still not connected, a state in which a host would get the message.
    // Only the guest class explains its absence.
    mix.setConnectionClass(ConnectionClass::guest);
    QTest::keyClick(page, Qt::Key_Space);
    EXPECT_TRUE(snackBarText().isEmpty());
}

}  // namespace
