/*
 * Checks a panel that opens from a badge at the bottom left of a page and holds the downbeat jump,
 * skips, target tempo and undo. User input goes through the panel's requests to a simulated
 * engine, whose replies change the labels or raise a snack bar; mix state comes in through the
 * shared store. A stepped ticker drives the resize and a virtual clock drives timeouts and snack
 * bars, while replies and layout need turns of the event loop. Tests of replies therefore connect
 * and queue the answers before they expand the panel.
 */
#include "widgets/dj_controls/dj_controls_panel.h"

#include "platform/stepped_frame_ticker.h"
#include "services/mix/mix_store_feed.h"
#include "services/saved_mixes/saved_mix_requests.h"
#include "services/timeline/timeline_requests.h"
#include "services/mix/dj_control_requests.h"
#include "support/demo_mix_loader.h"
#include "support/engine_link_fixture.h"
#include "support/parsed_json.h"
#include "widgets/dj_controls/jump_to_downbeat.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/theme/theme_icon.h"

#include <QCheckBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class DjControlsPanelTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, before the objects below are built on what it
        // provides.
        EngineLinkFixture::SetUp();
        page.resize(1000, 700);
        overlay = new OverlayHost(&page, clock);
        auto steppedTicker = std::make_unique<SteppedFrameTicker>();
        // The panel takes ownership of the ticker on the next line, so the plain pointer is kept
        // for stepping and is good only while the panel lives.
        ticker = steppedTicker.get();
        panel = new DjControlsPanel(&mixStore, &requests, std::move(steppedTicker), &page);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    }

    template <typename T = QWidget>
    [[nodiscard]] T* find(const QString& key) const
    {
        // Hidden widgets are found too; use shown() where visibility matters.
        return page.findChild<T*>(key);
    }
    [[nodiscard]] QString snackText() const
    {
        // Empty text means that there is no snack bar or that it has no label, so waiting for
        // non-empty text waits for a message.
        QWidget* bar = overlay->currentSnackBar();
        QLabel* label = bar ? bar->findChild<QLabel*>() : nullptr;
        return label ? label->text() : QString();
    }
    [[nodiscard]] bool shown(const QString& key) const
    {
        QWidget* widget = find(key);
        return widget && widget->isVisible();
    }
    // The button has to exist when this is called, so wait for rows that appear after a reply.
    void click(const QString& key) { QTest::mouseClick(find<QAbstractButton>(key), Qt::LeftButton); }
    // Sets the undo offer as a mix view update does.
    void offerUndo(bool available)
    {
        const TestSupport::ParsedJson content(available ? R"({"undo_last_available":true})"
                                                        : R"({"undo_last_available":false})");
        MixStoreFeed::applyMixContent(mixStore, content.object());
    }
    // The `key` of the last frame of `action` the engine received.
    [[nodiscard]] EngineSim::Frame lastReceived(const QString& action) const
    {
        // Frames are in order of arrival, so the last is the newest. An empty frame stands for
        // none received.
        const auto frames = sim.receivedActions(action);
        return frames.empty() ? EngineSim::Frame() : frames.back();
    }

    QWidget page;
    OverlayHost* overlay = nullptr;
    // Declared before the requests object that is built from it.
    TimelineRequests timeline{service};
    DjControlRequests requests{service, timeline};
    DjControlsPanel* panel = nullptr;
    SteppedFrameTicker* ticker = nullptr;
};

TEST_F(DjControlsPanelTest, AGuestSeesNeitherBadgeNorPanel)
{
    EXPECT_TRUE(shown(DjControlsPanel::kBadgeKey));
    // The connection class changes while the panel is on the page, so it has to react to the store
    // and not just read it once.
    mixStore.setConnectionClass(ConnectionClass::guest);
    EXPECT_FALSE(panel->isVisible());
    mixStore.setConnectionClass(ConnectionClass::host);
    EXPECT_TRUE(shown(DjControlsPanel::kBadgeKey));
}

TEST_F(DjControlsPanelTest, OpensFromTheBadgeAndClosesOnEscapeOrAClickOutsideButNotADrag)
{
    const QPoint outside(800, 100);
    const QPoint insidePanel(20, 20);

    click(DjControlsPanel::kBadgeKey);
    ASSERT_TRUE(shown(DjControlsPanel::kPanelKey));
    EXPECT_FALSE(shown(DjControlsPanel::kBadgeKey));
    const QRect frame = panel->geometry();
    EXPECT_EQ(frame.left(), DjControlsPanel::kLeft);
    // QRect::bottom() is one less than top plus height, so 1 is added before it is compared with
    // the page's edge.
    EXPECT_EQ(frame.bottom() + 1, page.height() - DjControlsPanel::kBottom);
    EXPECT_LE(find(DjControlsPanel::kPanelKey)->width(), DjControlsPanel::kMaxWidth);

    // Escape is sent to the panel, which gets the focus some turns after opening, so the test
    // waits for it.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page.focusWidget() == panel; }));
    QTest::keyClick(panel, Qt::Key_Escape);
    EXPECT_FALSE(panel->expanded());
    EXPECT_TRUE(shown(DjControlsPanel::kBadgeKey));

    panel->expand();
    QWidget* surface = find(DjControlsPanel::kPanelKey);
    QTest::mouseClick(surface, Qt::LeftButton, {}, insidePanel);
    EXPECT_TRUE(panel->expanded()) << "a click inside keeps it open";

    QTest::mousePress(&page, Qt::LeftButton, {}, outside);
    QTest::mouseRelease(&page, Qt::LeftButton, {}, outside + QPoint(60, 0));
    // A close could be queued by the release, so pending events run before the panel is checked to
    // be still open.
    settle();
    EXPECT_TRUE(panel->expanded()) << "a drag outside keeps it open";

    QTest::mousePress(&page, Qt::LeftButton, {}, outside);
    // A release 10 pixels away on both axes still counts as a click, while the 60 pixels above
    // count as a drag.
    QTest::mouseRelease(&page, Qt::LeftButton, {}, outside + QPoint(10, 10));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !panel->expanded(); }));
    // Since the body is destroyed and not hidden, pointers to its widgets have to be looked up
    // again after each expand.
    EXPECT_EQ(find(DjControlsPanel::kPanelKey), nullptr) << "the body goes with the panel";
}

TEST_F(DjControlsPanelTest, ThePanelIsAsTallAsItsBodyUpToItsCap)
{
    struct Case {
        const char* name;
        int windowHeight;
        bool capped;
    };
    const Case cases[] = {
        {"a tall window fits the whole body", 1200, false},
        {"a short window caps at the window less the reserve", 340, true},
        {"a tiny window still gives the smallest cap", 250, true},
    };
    // The body grows once the target tempo has been read.
    connectToSim();
    sim.reply(QStringLiteral("get_target_bpm"), {{"status", "success"}, {"mode", "fixed"}, {"target_bpm", 128}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page.resize(1000, c.windowHeight);
        panel->expand();
        // Stepping by the whole duration ends the resize at once, so the heights below are not
        // taken midway.
        ticker->stepMs(DjControlsPanel::kResizeMs);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return shown(QStringLiteral("target-bpm-value")); }));
        // The window less the reserve gives the cap, but not less than the smallest one; the 250
        // pixel window is there to reach that lower limit.
        const int cap = std::max(DjControlsPanel::kMinMaxHeight, c.windowHeight - DjControlsPanel::kHeightReserve);
        QWidget* surface = find(DjControlsPanel::kPanelKey);
        QScrollBar* bar = find<QScrollArea>(DjControlsPanel::kBodyKey)->verticalScrollBar();
        // The body's later rows and the panel's layout follow the reading in turns of the event loop.
        EXPECT_TRUE(TestSupport::waitUntil([&] {
            return panel->height() == surface->height() && (c.capped ? surface->height() == cap && bar->maximum() > 0
                                                                     : surface->height() < cap && bar->maximum() == 0);
        }));
        // The wait above already covers these conditions together; checking them one by one tells
        // which of them failed.
        EXPECT_EQ(panel->height(), surface->height());
        if (c.capped) {
            EXPECT_EQ(surface->height(), cap);
            EXPECT_GT(bar->maximum(), 0) << "the rest of the body scrolls";
        } else {
            EXPECT_LT(surface->height(), cap);
            EXPECT_EQ(bar->maximum(), 0) << "the whole body shows without scrolling";
        }
        EXPECT_EQ(panel->geometry().bottom() + 1, c.windowHeight - DjControlsPanel::kBottom);
        panel->collapse();
        // The collapse is run to its end so that the next window size starts from the badge.
        ticker->stepMs(DjControlsPanel::kResizeMs);
    }
}

TEST_F(DjControlsPanelTest, ANoticeThatWrapsAfterOpeningGrowsThePanelInsteadOfScrolling)
{
    constexpr int kWindowHeight = 800;
    page.resize(1000, kWindowHeight);
    connectToSim();
    // Auto: its explanation wraps only at the width left beside a scroll bar.
    sim.reply(QStringLiteral("get_target_bpm"), {{"status", "success"}, {"mode", "auto"}, {"target_bpm", nullptr}});
    panel->expand();
    ticker->stepMs(DjControlsPanel::kResizeMs);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shown(QStringLiteral("target-bpm-readout")); }));
    QWidget* surface = find(DjControlsPanel::kPanelKey);
    auto* body = find<QScrollArea>(DjControlsPanel::kBodyKey);
    QScrollBar* bar = body->verticalScrollBar();
    ASSERT_TRUE(shown(QStringLiteral("commit_horizon_unknown")));
    // The body measures its rows again at each new width and the outline follows, in turns of the
    // event loop: it has settled once the body is as tall as its rows want at the width it has.
    const auto settled = [&] {
        // A scroll bar range of zero alone is not enough, as the body can briefly be taller than
        // its rows need; its height also has to equal its size hint.
        return bar->maximum() == 0 && body->height() == body->sizeHint().height() && panel->height() == surface->height();
    };
    ASSERT_TRUE(TestSupport::waitUntil(settled));
    // Taken once the layout is settled, so later growth can be put down to the headline alone.
    const int before = surface->height();

    // Five sections of 16 downbeats ahead: the headline is long enough to wrap.
    std::vector<DemoMix::Section> sections;
    for (int i = 0; i < 5; ++i)
        sections.push_back(TestSupport::plainSection(16.0 * i, 16, i, "song-" + std::to_string(i)));
    TestSupport::loadSections(mixStore, sections, 0);
    QLabel* headline = nullptr;
    // The headline is looked up on each try because it may not be there or visible until the
    // notice has changed.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        headline = find<QLabel>(QStringLiteral("commit_horizon_headline"));
        return headline && headline->isVisible();
    }));
    const int cap = kWindowHeight - DjControlsPanel::kHeightReserve;
    QWidget* viewport = body->viewport();
    // The wrapped headline reaches the body, then the panel, in turns of the event loop.
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        // A label of one line stays below one and a half times the font height and one of two
        // lines exceeds it, so this tells wrapping without depending on the font.
        return settled() && headline->height() > 3 * headline->fontMetrics().height() / 2 && surface->height() > before
            && headline->mapTo(viewport, QPoint(0, headline->height())).y() <= viewport->height();
    }));
    // Five sections of 16 are 80 downbeats, or 320 beats. At the loader's 124 BPM that is about
    // 154.8 seconds, shown as 155, which is 2m 35s. The first section is playing, so 4 are locked
    // in.
    EXPECT_EQ(headline->text(), QStringLiteral("Changes play in about 2m 35s, after 4 locked-in parts."));
    ASSERT_GT(headline->height(), 3 * headline->fontMetrics().height() / 2) << "the headline wraps";

    EXPECT_GT(surface->height(), before) << "the panel grows with its body";
    EXPECT_LT(surface->height(), cap);
    EXPECT_EQ(bar->maximum(), 0) << "the whole body shows without scrolling";
    // The headline's lower edge is mapped into the viewport, because its own coordinates do not
    // tell whether it is cut off.
    EXPECT_LE(headline->mapTo(viewport, QPoint(0, headline->height())).y(), viewport->height())
        << "the headline's last line is not cut by the panel's edge";
    EXPECT_EQ(panel->height(), surface->height());
    EXPECT_EQ(panel->geometry().bottom() + 1, kWindowHeight - DjControlsPanel::kBottom);
}

TEST_F(DjControlsPanelTest, TheOutlineGrowsFromTheBadgeToThePanelAndBackAnchoredAtTheBottomLeft)
{
    const QSize badge = panel->size();
    const int bottom = page.height() - DjControlsPanel::kBottom;
    auto anchored = [&] {
        return panel->x() == DjControlsPanel::kLeft && panel->geometry().bottom() + 1 == bottom;
    };

    panel->expand();
    // No tick has passed yet, so expanding must not jump to a new size.
    EXPECT_EQ(panel->size(), badge) << "the change starts from the badge";
    EXPECT_TRUE(anchored());
    ticker->stepMs(DjControlsPanel::kResizeMs / 2);
    QWidget* surface = find(DjControlsPanel::kPanelKey);
    // The final size is what the body asks for, limited by its maximum, and is known before the
    // resize ends.
    const QSize full = surface->sizeHint().boundedTo(surface->maximumSize());
    // Halfway through, the height is only required to lie between the two ends, so the test does
    // not depend on the easing curve.
    EXPECT_GT(panel->height(), badge.height());
    EXPECT_LT(panel->height(), full.height());
    EXPECT_TRUE(anchored());
    // The surface's geometry is relative to the panel, so equal bottoms mean that its lower part
    // is revealed first while the panel is still short.
    EXPECT_EQ(surface->geometry().bottom(), panel->rect().bottom()) << "the panel shows from its bottom edge";
    ticker->stepMs(DjControlsPanel::kResizeMs / 2);
    EXPECT_EQ(panel->size(), full);
    // The ticker has to stop at the end of the resize, or it would go on asking for frames with
    // nothing to move.
    EXPECT_FALSE(ticker->isRunning());
    EXPECT_TRUE(anchored());

    panel->collapse();
    EXPECT_EQ(panel->size(), full) << "the change back starts from the panel";
    ticker->stepMs(DjControlsPanel::kResizeMs / 2);
    EXPECT_LT(panel->height(), full.height());
    EXPECT_GT(panel->height(), badge.height());
    ticker->stepMs(DjControlsPanel::kResizeMs / 2);
    EXPECT_EQ(panel->size(), badge);
    EXPECT_FALSE(ticker->isRunning());
    EXPECT_TRUE(anchored());
}

TEST_F(DjControlsPanelTest, TheJumpFieldKeepsALeadingNumberAndGoSeeksOrAsksForOne)
{
    connectToSim();
    panel->expand();
    auto* field = find<QLineEdit>(JumpToDownbeat::kFieldKey);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QStringLiteral("0"));

    click(JumpToDownbeat::kGoKey);
    // The request travels through the event loop, so the test waits until the engine has received
    // it.
    ASSERT_TRUE(waitForReceived(1) && TestSupport::waitUntil([&] {
        return !sim.receivedActions(QStringLiteral("transport_seek_downbeat")).empty();
    }));
    EXPECT_EQ(lastReceived(QStringLiteral("transport_seek_downbeat"))["downbeat"], 0.0);

    // Whole edits, as a paste makes them.
    field->clear();
    field->insert(QStringLiteral("12.5x3"));
    // The text is cut at the first character that does not fit: "12.5x3" keeps "12.5" and drops
    // the 3 as well.
    EXPECT_EQ(field->text(), QStringLiteral("12.5"));
    panel->collapse();
    panel->expand();
    // Collapsing destroyed the old field, so the earlier pointer must not be used again.
    field = find<QLineEdit>(JumpToDownbeat::kFieldKey);
    EXPECT_EQ(field->text(), QStringLiteral("12.5")) << "the typed downbeat survives collapsing";

    field->clear();
    field->insert(QStringLiteral("-3"));
    // A minus sign cannot begin a downbeat, so nothing of "-3" is kept and Go then asks for a
    // number.
    EXPECT_EQ(field->text(), QString());
    click(JumpToDownbeat::kGoKey);
    EXPECT_EQ(snackText(), QStringLiteral("Enter a downbeat number first."));
}

TEST_F(DjControlsPanelTest, SkipsWhileDisconnectedSayNotConnectedForTwoSeconds)
{
    panel->expand();
    // No connection was made in this test, so the skip fails at once and there is no reply to wait
    // for.
    click(QStringLiteral("dj-skip-forward"));
    EXPECT_EQ(snackText(), QStringLiteral("Not connected to the host. Try again once it's back."));
    // The message is still there at 1,999 ms and gone at 2,000, which fixes its duration to the
    // millisecond.
    clock.advanceMs(1'999);
    EXPECT_NE(overlay->currentSnackBar(), nullptr);
    clock.advanceMs(1);
    EXPECT_EQ(overlay->currentSnackBar(), nullptr);
}

TEST_F(DjControlsPanelTest, AFixedTargetAboveTheBoundShowsHeldAndReadsTheEngineValue)
{
    connectToSim();
    sim.reply(QStringLiteral("get_target_bpm"), {{"status", "success"}, {"mode", "fixed"}, {"target_bpm", 250}});
    sim.reply(QStringLiteral("set_target_bpm"), {{"status", "success"}, {"mode", "fixed"}, {"target_bpm", 220}});
    panel->expand();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shown(QStringLiteral("target-bpm-value")); }));
    // The stepper holds the value at its upper bound of 220, while the readout keeps the 250 that
    // the engine reported.
    EXPECT_EQ(find<QLabel>(QStringLiteral("target-bpm-value"))->text(), QStringLiteral("220 BPM"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("target-bpm-readout"))->text(), QStringLiteral("Now 120 → 250"));
    EXPECT_TRUE(find<QCheckBox>(QStringLiteral("target-bpm-auto-switch"))->isChecked());

    click(QStringLiteral("target-bpm-inc"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !sim.receivedActions(QStringLiteral("set_target_bpm")).empty(); }));
    // A step up from 220 stays at 220 and is still sent, which replaces the engine's 250.
    EXPECT_EQ(lastReceived(QStringLiteral("set_target_bpm"))["target_bpm"], 220.0) << "held at the upper bound";
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return find<QLabel>(QStringLiteral("target-bpm-readout"))->text() == QStringLiteral("Now 120 → 220");
    }));
}

TEST_F(DjControlsPanelTest, AutoHidesTheStepperAndSwitchingSendsTheLastFixedTempoOrNull)
{
    connectToSim();
    sim.reply(QStringLiteral("get_target_bpm"), {{"status", "success"}, {"mode", "auto"}, {"target_bpm", nullptr}});
    // Each of these answers serves one request, in this order: the first click gets the fixed
    // reply and the second the automatic one.
    sim.replyOnce(QStringLiteral("set_target_bpm"), {{"status", "success"}, {"mode", "fixed"}, {"target_bpm", 120}});
    sim.replyOnce(QStringLiteral("set_target_bpm"), {{"status", "success"}, {"mode", "auto"}, {"target_bpm", nullptr}});
    panel->expand();
    auto* autoSwitch = find<QCheckBox>(QStringLiteral("target-bpm-auto-switch"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return autoSwitch->isVisible(); }));
    EXPECT_FALSE(autoSwitch->isChecked());
    // Automatic mode has no number to step, so the value is not shown and the readout says Auto.
    EXPECT_FALSE(shown(QStringLiteral("target-bpm-value")));
    EXPECT_EQ(find<QLabel>(QStringLiteral("target-bpm-readout"))->text(), QStringLiteral("Now 120 → Auto"));

    QTest::mouseClick(autoSwitch, Qt::LeftButton);
    EXPECT_FALSE(autoSwitch->isChecked()) << "the switch moves only with the engine's answer";
    ASSERT_TRUE(TestSupport::waitUntil([&] { return autoSwitch->isChecked(); }));
    // The engine has given no fixed tempo yet, and the 120 sent is the same as the current tempo
    // in the readout.
    EXPECT_EQ(lastReceived(QStringLiteral("set_target_bpm"))["target_bpm"], 120.0);

    QTest::mouseClick(autoSwitch, Qt::LeftButton);
    // Waiting for the switch to be enabled as well makes sure that the second request has ended.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !autoSwitch->isChecked() && autoSwitch->isEnabled(); }));
    // A null target asks the engine for automatic mode.
    EXPECT_TRUE(lastReceived(QStringLiteral("set_target_bpm"))["target_bpm"].is_null());
}

TEST_F(DjControlsPanelTest, ASetThatTimesOutKeepsTheReadingAndTheUsersValue)
{
    connectToSim();
    sim.reply(QStringLiteral("get_target_bpm"), {{"status", "success"}, {"mode", "fixed"}, {"target_bpm", 40}});
    // The engine receives the request but does not answer, so it ends when the virtual clock
    // passes the timeout.
    sim.withhold(QStringLiteral("set_target_bpm"));
    panel->expand();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shown(QStringLiteral("target-bpm-value")); }));

    click(QStringLiteral("target-bpm-dec"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("target-bpm-value"))->text(), QStringLiteral("40 BPM"));
    // The request has to reach the engine before the clock moves, so that the timeout hits a
    // request already sent.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !sim.receivedActions(QStringLiteral("set_target_bpm")).empty(); }));
    EXPECT_EQ(lastReceived(QStringLiteral("set_target_bpm"))["target_bpm"], 40.0) << "held at the lower bound";
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("target-bpm-inc"))->isEnabled()) << "no taps while sending";
    // The button is disabled, so this click must not send anything; the count of one at the end
    // proves it.
    click(QStringLiteral("target-bpm-inc"));

    clock.advanceMs(EngineRequests::kDefaultTimeout.count());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !snackText().isEmpty(); }));
    // The engine may have acted on the request before the time ran out, so the message asks the
    // user to check and does not say it failed.
    EXPECT_EQ(snackText(), QStringLiteral("No reply from the host. Check whether it worked before you try again."));
    EXPECT_EQ(find<QLabel>(QStringLiteral("target-bpm-readout"))->text(), QStringLiteral("Now 120 → 40"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("target-bpm-value"))->text(), QStringLiteral("40 BPM"));
    EXPECT_EQ(sim.receivedActions(QStringLiteral("set_target_bpm")).size(), 1u);
}

TEST_F(DjControlsPanelTest, AFailedFirstReadShowsTheReasonAndNothingElse)
{
    panel->expand();
    // Without a connection the first read fails, and the reason takes the place of the tempo
    // controls.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shown(QStringLiteral("target-bpm-unavailable")); }));
    EXPECT_EQ(find<QLabel>(QStringLiteral("target-bpm-unavailable"))->text(),
              QStringLiteral("Couldn't read the target BPM. Not connected to the host."));
    EXPECT_FALSE(shown(QStringLiteral("target-bpm-auto-switch")));
}

TEST_F(DjControlsPanelTest, UndoIsOfferedOnlyWhenAvailableAndWordsTheEnginesAnswer)
{
    connectToSim();
    panel->expand();
    auto* undo = find<QPushButton>(QStringLiteral("dj-undo-edits"));
    EXPECT_EQ(undo->text(), QStringLiteral("Undo last edit")) << "the icon says undo, not a character";
    // QIcon has no comparison of its own, so both icons are drawn at the same size and their
    // pixels compared.
    EXPECT_EQ(undo->icon().pixmap(QSize(16, 16)).toImage(),
              themeIcon(ThemeIcon::undo, QColor(Qt::white)).pixmap(QSize(16, 16)).toImage());
    EXPECT_FALSE(undo->isEnabled());
    // The hint is found by its text, and a missing label counts as not shown.
    auto hint = [&] {
        for (QLabel* label : page.findChildren<QLabel*>())
            if (label->text() == QStringLiteral("Nothing to undo. Swipe a vocal to edit."))
                return label->isVisible();
        return false;
    };
    EXPECT_TRUE(hint());

    offerUndo(true);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(hint());
    // The edit was undone but two items had already played, so the reply is a partial success and
    // gets wording of its own.
    sim.reply(QStringLiteral("undo_last_edit"), {{"status", "completed"},
                                                 {"skipped_already_played", 2},
                                                 {"undone", {{"kind", "extend"}}}});
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_FALSE(undo->isEnabled()) << "busy while the request runs";
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !snackText().isEmpty(); }));
    EXPECT_EQ(snackText(), QStringLiteral("Undid the part that had not played yet."));
    // The store still says that an undo is available, so the button comes back once the request
    // has ended.
    EXPECT_TRUE(undo->isEnabled());
    // This message lasts 3,000 ms, one second longer than the one shown for a skip while
    // disconnected.
    clock.advanceMs(2'999);
    EXPECT_NE(overlay->currentSnackBar(), nullptr);
    clock.advanceMs(1);
    EXPECT_EQ(overlay->currentSnackBar(), nullptr);
}

}  // namespace
