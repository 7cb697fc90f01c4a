/*
 * Tests the alternatives picker, the timeline's context menu and the choice of another opening
 * song inside a real piano roll, connected to a simulated engine. A click or long press on the
 * roll becomes a request, the simulator answers, withholds or refuses it, and the test checks the
 * panel, the snack bar and the shared stores. Replies are set up before the action that triggers
 * the request. Timeouts and long presses run on the virtual clock, while network answers are
 * awaited with `waitUntil`.
 */
#include "platform/stepped_frame_ticker.h"
#include "services/timeline/timeline_requests.h"
#include "state/mix_status_store.h"
#include "state/roll_selection.h"
#include "state/roll_viewport_store.h"
#include "support/demo_mix_loader.h"
#include "support/engine_link_fixture.h"
#include "support/mouse_events.h"
#include "support/shown_child.h"
#include "utils/detached_task.h"
#include "widgets/alternatives/alternatives_panel.h"
#include "widgets/alternatives/alternatives_picker.h"
#include "widgets/alternatives/opener_repick.h"
#include "widgets/alternatives/roll_context_menu.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/timeline/piano_roll.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <QCoroTask>

namespace {

using TestSupport::loadSections;
using TestSupport::plainSection;

// Used both to script the simulator's replies and to look up what it received, so the two cannot
// drift apart.
const QString kAlternativesAction = QStringLiteral("get_segmentref_alternatives");

// A completed answer with a single row. Its clip id, segment index 2 and `use_alternate` false
// come back in the swap and reject requests, where the tests look for them.
EngineSim::Frame alternativesReply(const std::string& clipId)
{
    return EngineSim::Frame{{"status", "completed"},
                            {"alternatives",
                             EngineSim::Frame::array({EngineSim::Frame{{"rank", 0},
                                                                       {"clip_id", clipId},
                                                                       {"segment_index", 2},
                                                                       {"kind", "other_clip"},
                                                                       {"preview_label", clipId + " chorus"},
                                                                       {"score", 0.9},
                                                                       {"use_alternate", false}}})}};
}

// The host's timeline over `engine_sim`, 1000 × 416 (lanes 100 px high: main
// from 208, band from 312), playhead at downbeat 1: in follow mode
// x = (d − 0.5) × 200. Part 0 runs over downbeats 0–8, part 1 over 8–16 with
// the section vocal "voc-b" at 10, beyond the window, so the end column offers it.
class AlternativesTimelineTest : public EngineLinkFixture {
protected:
    static constexpr double kPlayhead = 1;
    // The middle of the main lane, which runs from 208 to 308.
    static constexpr double kMainY = 258;

    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        connectToSim();
        DemoMix::Section first = plainSection(0, 8, 0, "song-a");
        DemoMix::Section second = plainSection(8, 8, 1, "song-b");
        // In follow mode downbeat 10 lies at x = (10 − 0.5) × 200 = 1900, far beyond the 1000 px
        // window. The values "ref-b" and 0 are the ones the picker later sends as `segref_id` and
        // `segmentref_index`.
        second.sectionLines = {{"voc-b", "na na", 10, 12, "ref-b", 0, false}};
        loadSections(mixStore, {first, second}, kPlayhead);
        playhead.publish(kPlayhead);

        page.resize(1000, 416);
        // Runs before the overlay exists, which is why `buildRoll` has to check for it before
        // raising it.
        buildRoll();
        overlay = new OverlayHost(&page, clock);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    }

    void buildRoll(OpenerRepickHooks hooks = {})
    {
        // Safe to call again: the old roll goes first, and deleting null the first time does
        // nothing. Pointers to the old roll or its children are invalid afterwards.
        delete roll;
        PianoRollInputs inputs;
        inputs.store = &mixStore;
        inputs.playhead = &playhead;
        inputs.viewport = &viewport;
        inputs.selection = &selection;
        inputs.mixStatus = &mixStatus;
        inputs.timeline = &timeline;
        inputs.clock = &clock;
        inputs.ticker = std::make_unique<SteppedFrameTicker>();
        inputs.openerRepick = std::move(hooks);
        // The inputs own the ticker through a `unique_ptr`, so they can only be moved in, and each
        // roll needs a fresh set.
        roll = new PianoRoll(std::move(inputs), &page);
        roll->setGeometry(0, 0, 1000, 416);
        roll->show();
        // A new child widget is stacked above its siblings, so a rebuilt roll would cover the
        // overlay and the snack bars in it.
        if (overlay)
            overlay->raise();
    }
    void longPress(QPointF position)
    {
        sendMouse(QEvent::MouseButtonPress, position, Qt::LeftButton);
        // The hold passes on the virtual clock, between press and release, so a long press costs
        // no real time.
        clock.advanceMs(600);
        sendMouse(QEvent::MouseButtonRelease, position, Qt::LeftButton);
    }

    template <typename T = QWidget>
    [[nodiscard]] T* find(const QString& key) const
    {
        return TestSupport::shownChild<T>(page, key);
    }
    [[nodiscard]] bool shown(const QString& key) const { return find(key) != nullptr; }
    [[nodiscard]] QString snackText() const
    {
        QWidget* bar = overlay->currentSnackBar();
        // With no bar or no label the text is empty, so a comparison fails cleanly without a
        // crash.
        QLabel* label = bar ? bar->findChild<QLabel*>() : nullptr;
        return label ? label->text() : QString();
    }
    void openPicker()
    {
        // The button is there because the vocal of part 1 lies beyond the window, see `SetUp`;
        // moving that vocal into view would take it away.
        QTest::mouseClick(find<QAbstractButton>(QStringLiteral("end_section_alternatives")), Qt::LeftButton);
    }
    void sendMouse(QEvent::Type type, QPointF position, Qt::MouseButton button)
    {
        TestSupport::sendMouse(roll, type, position, button);
    }
    // Right-clicks at `position` and answers the texts of the menu's entries by key; the menu is dismissed.
    QMap<QString, QString> rightClickMenu(QPointF position)
    {
        QMap<QString, QString> entries;
        bool seen = false;
        // Set up before the click, so that it fires while the click is still being handled and the
        // menu is open. `seen` tells an empty menu from one that never opened.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            seen = true;
            // Qt derives `iconText()` from the text without the mnemonic ampersand unless it is
            // set, so the entries compare with plain strings.
            for (QAction* action : menu->actions())
                entries.insert(action->objectName(), action->iconText());
            // The popup must be closed here, or it would stay active and take the events that
            // follow.
            menu->close();
        });
        sendMouse(QEvent::MouseButtonPress, position, Qt::RightButton);
        sendMouse(QEvent::MouseButtonRelease, position, Qt::RightButton);
        EXPECT_TRUE(seen) << "no menu opened";
        return entries;
    }
    // Until some acknowledgement arrives the playing state is unknown, and the menu treats that as
    // playing; tests that need a stopped transport must call this.
    void stopAtStart() { mixStatus.applyTransportAck(false); }

    PublishedValue<double> playhead{0.0};
    RollViewportStore viewport;
    RollSelection selection;
    MixStatusStore mixStatus{clock};
    TimelineRequests timeline{service};
    // Declared after the stores the roll points to, so it is destroyed before them and takes its
    // children, the roll and the overlay, along.
    QWidget page;
    PianoRoll* roll = nullptr;
    OverlayHost* overlay = nullptr;
};

TEST_F(AlternativesTimelineTest, TheEndColumnOpensThePickerWhichAsksForTwentyVocalsAndShowsThem)
{
    sim.reply(kAlternativesAction, alternativesReply("song-x"));
    openPicker();
    ASSERT_TRUE(shown(AlternativesPanel::kScrimKey));
    EXPECT_TRUE(shown(QStringLiteral("alternatives_panel")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shown(QStringLiteral("alternative_row_0")); }));

    const auto asked = sim.receivedActions(kAlternativesAction);
    // Exactly one request: opening the picker must not load twice.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["compseg_index"], 1);
    EXPECT_EQ(asked[0]["segmentref_kind"], "vocal");
    EXPECT_EQ(asked[0]["top_n"], 20);
    // This reference and the index below come from the vocal line in `SetUp`, and part index 1
    // from its section.
    EXPECT_EQ(asked[0]["segref_id"], "ref-b");
    EXPECT_EQ(asked[0]["segmentref_index"], 0);
    EXPECT_FALSE(roll->picker().loading());
}

TEST_F(AlternativesTimelineTest, ACompletedAnswerWithoutAListIsEmptyAndARefusalSaysWhy)
{
    // The two answers are used in order: the first for opening the picker, the second for the
    // refresh below. A completed answer without a list counts as zero rows and not as an error.
    sim.replyOnce(kAlternativesAction, EngineSim::Frame{{"status", "completed"}});
    sim.replyOnce(kAlternativesAction, EngineSim::Frame{{"status", "refused"}});
    openPicker();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shown(QStringLiteral("alternatives_panel_empty")); }));
    EXPECT_TRUE(roll->picker().items().isEmpty());
    EXPECT_FALSE(roll->picker().error().has_value());

    // The empty state has no retry button, so the refresh is started directly. It is a coroutine,
    // hence the detached start from this plain function.
    startDetached(roll->picker().refreshPickerAlternatives(), QStringLiteral("test"), QStringLiteral("retry"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shown(QStringLiteral("alternatives_panel_error")); }));
    EXPECT_EQ(roll->picker().error(), QStringLiteral("Couldn't load the alternatives. Try again."));
    EXPECT_TRUE(roll->picker().items().isEmpty());
}

TEST_F(AlternativesTimelineTest, WithoutAConnectionThePickerStaysClosedAndSaysSo)
{
    // Changes only the status in the store, while the simulator stays reachable. That no request
    // arrives there thus shows that the picker held it back.
    mixStore.setWsStatus(QStringLiteral("reconnecting"));
    openPicker();
    EXPECT_FALSE(roll->picker().target().has_value());
    EXPECT_FALSE(shown(AlternativesPanel::kScrimKey));
    EXPECT_EQ(snackText(), QStringLiteral("Not connected to the host. Try again once it's back."));
    EXPECT_TRUE(sim.receivedActions(kAlternativesAction).empty());
}

TEST_F(AlternativesTimelineTest, ALoadWithoutAnswerFailsAfterThirtySecondsWithARetry)
{
    sim.withhold(kAlternativesAction);
    openPicker();
    // The request must be on its way before the clock moves, or its time limit would not cover the
    // whole span.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !sim.receivedActions(kAlternativesAction).empty(); }));
    // The engine stays audible every second, so only the request's own clock runs out.
    const auto keepTalking = [this](int seconds) {
        for (int i = 0; i < seconds; ++i) {
            // Just under a second, with a message after each step, so the link never seems silent
            // and does not fail before the request does.
            clock.advanceMs(999);
            push({{"health", {{"audio_output_degraded", false}}}});
        }
    };
    // 29 steps of 999 ms make 28 971 ms, still inside the thirty seconds; two more make 30 969 ms,
    // just past them.
    keepTalking(29);
    EXPECT_TRUE(roll->picker().loading());
    keepTalking(2);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shown(QStringLiteral("alternatives_panel_error")); }));
    EXPECT_FALSE(roll->picker().loading());
    EXPECT_TRUE(shown(QStringLiteral("alternatives_panel_retry")));
    EXPECT_TRUE(shown(QStringLiteral("alternatives_panel_cancel")));
}

TEST_F(AlternativesTimelineTest, OfTwoRetriesOnlyTheSecondAnswerIsApplied)
{
    // Keeps each request with the client that sent it, so the test can answer later and in an
    // order of its choosing.
    std::vector<std::pair<int, EngineSim::Frame>> held;
    sim.handle(kAlternativesAction, [&held](int client, const EngineSim::Frame& request) {
        held.emplace_back(client, request);
    });
    openPicker();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return held.size() == 1; }));
    startDetached(roll->picker().refreshPickerAlternatives(), QStringLiteral("test"), QStringLiteral("retry"));
    startDetached(roll->picker().refreshPickerAlternatives(), QStringLiteral("test"), QStringLiteral("retry"));
    // The opening load is `held[0]`; the two retries are `held[1]` and `held[2]`.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return held.size() == 3; }));

    // The latest request is answered first, so the other two answers arrive late and must not
    // overwrite the list.
    sim.sendReply(held[2].first, held[2].second, alternativesReply("newest"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !roll->picker().items().isEmpty(); }));
    sim.sendReply(held[1].first, held[1].second, alternativesReply("older"));
    sim.sendReply(held[0].first, held[0].second, alternativesReply("oldest"));
    // Gives the late answers time to arrive; without it the checks could pass before they were
    // handled.
    settle();
    ASSERT_EQ(roll->picker().items().size(), 1);
    EXPECT_EQ(roll->picker().items().front().clipId, QStringLiteral("newest"));
    // One load for the opening and one for each retry: the number goes up with every load,
    // including those whose answers are dropped.
    EXPECT_EQ(roll->picker().generation(), 3);
}

TEST_F(AlternativesTimelineTest, UsingARowClosesAtOnceMarksTheSwitchAndSwaps)
{
    sim.reply(kAlternativesAction, alternativesReply("song-x"));
    // Without an answer the switch stays pending, so its mark can be checked without racing the
    // reply that would end it.
    sim.withhold(QStringLiteral("swap_segmentref"));
    openPicker();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shown(QStringLiteral("alternative_row_0")); }));

    QTest::mouseClick(find(QStringLiteral("alternative_row_0_preview")), Qt::LeftButton);
    // Checked without waiting: the picker closes and the mark is set during the click itself,
    // before the engine has replied.
    EXPECT_FALSE(roll->picker().target().has_value());
    EXPECT_FALSE(shown(AlternativesPanel::kScrimKey));
    EXPECT_EQ(mixStore.switchPendingCompseg(), 1);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !sim.receivedActions(QStringLiteral("swap_segmentref")).empty(); }));
    const EngineSim::Frame swap = sim.receivedActions(QStringLiteral("swap_segmentref")).front();
    // The part, the kind, "ref-b" and the current index 0 describe what is replaced and come from
    // the picker's target; "song-x", segment 2 and `use_alternate` false come from the clicked
    // row.
    EXPECT_EQ(swap["compseg_index"], 1);
    EXPECT_EQ(swap["segmentref_kind"], "vocal");
    EXPECT_EQ(swap["new_clip_id"], "song-x");
    EXPECT_EQ(swap["segref_id"], "ref-b");
    EXPECT_EQ(swap["new_use_alternate"], false);
    EXPECT_EQ(swap["current_segmentref_index"], 0);
    EXPECT_EQ(swap["new_segment_index"], 2);
}

TEST_F(AlternativesTimelineTest, ARefusedSwapClearsTheMarkAndSaysWhy)
{
    sim.reply(kAlternativesAction, alternativesReply("song-x"));
    sim.reply(QStringLiteral("swap_segmentref"), EngineSim::Frame{{"status", "refused"}});
    openPicker();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shown(QStringLiteral("alternative_row_0")); }));
    QTest::mouseClick(find(QStringLiteral("alternative_row_0_preview")), Qt::LeftButton);
    // The click sets the mark at once, as the test above shows, so an empty mark here means the
    // refusal has cleared it and not that the swap has yet to begin.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !mixStore.switchPendingCompseg().has_value(); }));
    EXPECT_EQ(snackText(), AlternativesPicker::kSwitchFallback);
}

TEST_F(AlternativesTimelineTest, RejectingReloadsTheListAndKeepsThePickerOpen)
{
    sim.reply(kAlternativesAction, alternativesReply("song-x"));
    sim.reply(QStringLiteral("reject_vocal_segment"), EngineSim::Frame{{"status", "completed"}});
    openPicker();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shown(QStringLiteral("alternative_row_0_reject")); }));
    QTest::mouseClick(find<QAbstractButton>(QStringLiteral("alternative_row_0_reject")), Qt::LeftButton);
    // The first load came from opening the picker; the second shows that the list was fetched
    // again after the reject.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sim.receivedActions(kAlternativesAction).size() == 2; }));
    const EngineSim::Frame reject = sim.receivedActions(QStringLiteral("reject_vocal_segment")).front();
    EXPECT_EQ(reject["compseg_index"], 1);
    EXPECT_EQ(reject["clip_id"], "song-x");
    EXPECT_EQ(reject["segment_index"], 2);
    // Unlike using a row, rejecting one leaves the target in place, so the user can go on
    // choosing.
    EXPECT_TRUE(roll->picker().target().has_value());
}

TEST_F(AlternativesTimelineTest, TheMenuOffersTheOpeningSongOnlyOnTheFirstPartWhileStoppedAtTheStart)
{
    viewport.setView(RollViewport(1, false, 0));  // manual view: x = d × 200
    // With the view starting at 0, x = 400 is downbeat 2, inside part 0.
    const QPointF firstPart(400, kMainY);

    // No transport acknowledgement has come yet. The inspect entry must be there all the same,
    // since it does not depend on playing.
    QMap<QString, QString> playing = rightClickMenu(firstPart);
    EXPECT_TRUE(playing.contains(RollContextMenu::kInspectKey));
    EXPECT_FALSE(playing.contains(RollContextMenu::kOpenerKey)) << "an unknown playing state counts as playing";

    stopAtStart();
    QMap<QString, QString> stopped = rightClickMenu(firstPart);
    EXPECT_TRUE(stopped.value(RollContextMenu::kInspectKey).startsWith(QStringLiteral("Inspect ")));
    EXPECT_EQ(stopped.value(RollContextMenu::kOpenerKey), RollContextMenu::kOpenerText);

    // The view now starts at downbeat 6, so x = (d − 6) × 200 and the click at 600 falls on
    // downbeat 9, in part 1. The transport is still stopped, so it is the part alone that removes
    // the opener entry.
    viewport.setView(RollViewport(1, false, 6));  // part 1 starts at x = 400
    QMap<QString, QString> later = rightClickMenu(QPointF(600, kMainY));
    EXPECT_TRUE(later.contains(RollContextMenu::kInspectKey));
    EXPECT_FALSE(later.contains(RollContextMenu::kOpenerKey));
}

TEST_F(AlternativesTimelineTest, ALongPressOnTheFirstPartWhilePlayingSaysWhyNot)
{
    mixStatus.applyTransportAck(true);
    // Follow mode this time: 300 / 200 + 0.5 = 2.
    longPress(QPointF(300, kMainY));  // downbeat 2
    EXPECT_EQ(snackText(), OpenerRepick::kOnlyAtStart);
}

QCoro::Task<std::optional<OpenerSeed>> pickSong(std::shared_ptr<std::optional<OpenerReselectRequest>> shown,
                                                OpenerReselectRequest request)
{
    *shown = std::move(request);
    // A free coroutine with by-value parameters: they live in its frame, whereas the captures of a
    // coroutine lambda would end with the lambda object. The chosen song is fixed, so it can be
    // recognised in the rebuild.
    co_return OpenerSeed{QStringLiteral("song-z"), QStringLiteral("Z")};
}

// Records what the rebuild hook was given. An empty `main` or `vocals` means that no list was
// passed, which differs from an empty list.
struct Rebuild {
    std::optional<QStringList> main;
    OpenerSeed seed;
    std::optional<QStringList> vocals;
};

QCoro::Task<bool> acceptRebuild(std::shared_ptr<std::optional<Rebuild>> rebuilt, std::optional<QStringList> main,
                                OpenerSeed seed, std::optional<QStringList> vocals)
{
    *rebuilt = Rebuild{std::move(main), std::move(seed), std::move(vocals)};
    // Reports success, so the rebuild counts as accepted.
    co_return true;
}

TEST_F(AlternativesTimelineTest, ALongPressOnTheFirstPartWhileStoppedRepicksAndRebuilds)
{
    // Shared between the test and the hooks, so the result outlives either side. The inner
    // optional stays empty until the hook is called, which lets the test tell "not called" from
    // any value.
    auto sheet = std::make_shared<std::optional<OpenerReselectRequest>>();
    auto rebuilt = std::make_shared<std::optional<Rebuild>>();
    OpenerRepickHooks hooks;
    hooks.showReselectSheet = [sheet](QWidget*, OpenerReselectRequest request) { return pickSong(sheet, std::move(request)); };
    hooks.rebuildWithSeed = [rebuilt](QWidget*, std::optional<QStringList> main, OpenerSeed seed,
                                      std::optional<QStringList> vocals) {
        return acceptRebuild(rebuilt, std::move(main), std::move(seed), std::move(vocals));
    };
    // The hooks go in only when a roll is built, so the one from `SetUp` has to be replaced before
    // anything is looked up on it.
    buildRoll(std::move(hooks));
    stopAtStart();

    // Downbeat 10 lies in part 1, which runs from 8 to 16. The handler is called directly, as that
    // spot is outside the window and cannot be pressed.
    roll->findChild<OpenerRepick*>()->onOpenerLongPress(10);  // the second part
    // Nothing should happen, so there is no effect to wait for; settling gives a wrong call the
    // chance to show.
    settle();
    EXPECT_FALSE(sheet->has_value()) << "a later part does nothing";

    longPress(QPointF(300, kMainY));
    // The rebuild needs the picked song, so once it has been recorded the sheet must have been
    // shown as well.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return rebuilt->has_value(); }));
    ASSERT_TRUE(sheet->has_value());
    EXPECT_FALSE((*sheet)->currentLabel.isEmpty());
    EXPECT_EQ((*sheet)->scope, BrowseScope{}) << "the main pool is unknown: the whole catalogue";
    EXPECT_EQ((*rebuilt)->seed.clipId, QStringLiteral("song-z"));
    // Only the opening song was chosen, so the rebuild gets neither a main nor a vocals list.
    EXPECT_FALSE((*rebuilt)->main.has_value());
    EXPECT_FALSE((*rebuilt)->vocals.has_value());
}

}  // namespace
