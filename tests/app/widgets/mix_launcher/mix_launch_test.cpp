/*
 * Runs whole mix launches against a simulated engine and checks the questions asked, the frames
 * sent, the snack bar shown and the tab chosen. A test sets the status store or the engine's
 * replies, starts the launch as a coroutine, answers a sheet if one opens, and waits until the
 * shared outcome is done. Time comes from a clock that the test moves, so timeouts, polling and
 * snack bar durations are checked without waiting them out. Replies have to be in place before the
 * launch, and table cases clear the record of received frames so that counts belong to one case.
 */
#include "widgets/mix_launcher/start_mix_from_selection.h"
#include "services/mix/mix_status_apply.h"

#include "services/engine_link/link_engine_request.h"
#include "services/mix/mix_build_requests.h"
#include "services/playlists/playlist_requests.h"
#include "state/library/playlist_store.h"
#include "state/mix_status_store.h"
#include "support/engine_link_fixture.h"
#include "launch_test_services.h"
#include "support/parsed_json.h"
#include "utils/exception_text.h"
#include "widgets/mix_launcher/launch_questions.h"
#include "widgets/mix_launcher/mix_launcher.h"
#include "widgets/mix_launcher/send_rebuild_mix_with_seed.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/overlay/overlay_host.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>
#include <QCoroTask>

namespace {

using Frame = EngineSim::Frame;
using namespace MixLaunchKeys;

const QString kMyMusic = QStringLiteral("your music");
const QString kGym = QStringLiteral("Gym");
// The label carries its own quotes, as it goes into the messages word for word, while kGym is the
// bare name sent to the engine.
const QString kGymLabel = QStringLiteral("\"Gym\"");

class MixLaunchTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        page.resize(1000, 800);
        overlay = new OverlayHost(&page, clock);
        context = new QWidget(&page);
        // Sits on the page, so a launch that starts at the context widget finds it by looking
        // upward. Each tab it is asked for is recorded.
        new MixLauncher([this](const QString& label) { tabs << label; }, &page);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        connectToSim();
        // These replies let a launch run to its end. A surplus of 3 is enough for play to go out
        // at the first poll. A test that needs another answer replaces one with replyOnce or
        // handle.
        sim.reply(QStringLiteral("set_playlists"), {{"status", "success"}});
        sim.reply(QStringLiteral("get_mix_status"), {{"status", "success"}, {"generation", {{"surplus", 3}}}});
        sim.reply(QStringLiteral("transport_play"), {{"status", "success"}});
        sim.reply(QStringLiteral("start_mix"), {{"status", "success"}});
        sim.reply(QStringLiteral("rebuild_mix"), {{"status", "success"}});
    }

    [[nodiscard]] MixLaunchServices services() { return launchServices(service, playlists, status, mixStore, clock); }

    // Puts a status straight into the store, with no request sent, so a launch sees it as what was
    // already known.
    void setStatus(std::string_view json)
    {
        const TestSupport::ParsedJson reply(json);
        applyMixStatusReply(status, reply.object());
    }

    // Starts the launch and returns without waiting for its end. A new outcome is made each time,
    // so the done flag of an earlier launch can't be taken for this one's.
    void launch(const QString& label, std::optional<qint64> count, std::optional<OpenerSeed> seed, const QStringList& selection)
    {
        outcome = std::make_shared<TestSupport::Started<void>>();
        task.emplace(TestSupport::detail::capture(startMixFromSelection(context, services(), label, count, seed, selection), outcome));
    }

    // The launch ran to its end; with `stepMs` the clock moves to each timer due within it, and never on
    // past the end, so what the launch showed last still has its whole time on screen.
    [[nodiscard]] bool finishes(std::optional<qint64> stepMs = std::nullopt)
    {
        if (!stepMs)
            return TestSupport::waitUntil([&] { return outcome->done; });
        return TestSupport::waitUntil([&] {
            if (outcome->done)
                return true;
            // The step is in milliseconds and the clock counts in microseconds, so a step of 2
            // allows timers due within 2000. A negative due time moves nothing, and neither does a
            // later timer. The wait then goes on, so replies on their way can still arrive.
            const qint64 due = clock.nextDueInUs();
            if (due >= 0 && due <= *stepMs * 1000)
                clock.advanceUs(due);
            return false;
        });
    }

    [[nodiscard]] OverlayDialog* sheet(const QString& key) const
    {
        // Closed sheets linger until the event loop deletes them.
        for (OverlayDialog* dialog : page.findChildren<OverlayDialog*>(key)) {
            if (!dialog->isClosed())
                return dialog;
        }
        return nullptr;
    }
    [[nodiscard]] bool sheetShows(const QString& key)
    {
        // The wait also ends when the launch does, so a case where no question is expected returns
        // false as soon as it is over and not after a timeout. The sheet is then looked up again
        // to tell the two endings apart.
        const bool shows = TestSupport::waitUntil([&] { return sheet(key) != nullptr || outcome->done; }) && sheet(key);
        if (outcome->failure)
            ADD_FAILURE() << "the launch failed: " << exceptionText(outcome->failure).toStdString();
        return shows;
    }
    void press(const QString& key)
    {
        OverlayDialog* open = nullptr;
        for (OverlayDialog* dialog : page.findChildren<OverlayDialog*>()) {
            if (!dialog->isClosed())
                open = dialog;
        }
        ASSERT_NE(open, nullptr);
        QTest::mouseClick(open->findChild<QAbstractButton*>(key), Qt::LeftButton);
    }

    [[nodiscard]] QString snackKey() const { return overlay->currentSnackBar() ? overlay->currentSnackBar()->objectName() : QString(); }
    [[nodiscard]] QString snackText() const
    {
        QWidget* bar = overlay->currentSnackBar();
        QLabel* label = bar ? bar->findChild<QLabel*>() : nullptr;
        return label ? label->text() : QString();
    }
    // The snack bar on screen leaves after exactly `ms`.
    [[nodiscard]] bool snackLasts(qint64 ms)
    {
        // The clock must not have moved since the bar appeared, or the count comes out short. For
        // an ms of 4000 the bar has to be there after 3999 and gone one later. The old pointer is
        // compared but not followed, since the bar may be deleted by then.
        QWidget* bar = overlay->currentSnackBar();
        clock.advanceMs(ms - 1);
        const bool stayed = overlay->currentSnackBar() == bar;
        clock.advanceMs(1);
        return stayed && overlay->currentSnackBar() != bar;
    }
    [[nodiscard]] EngineSim::Frames sent(const QString& action) const { return sim.receivedActions(action); }
    [[nodiscard]] static QStringList names(const Frame& list)
    {
        QStringList result;
        for (const auto& name : list)
            result << QString::fromStdString(name.get<std::string>());
        return result;
    }

    QWidget page;
    OverlayHost* overlay = nullptr;
    QWidget* context = nullptr;
    QStringList tabs;
    PlaylistRequests playlistRequests{service};
    PlaylistStore playlists{&playlistRequests, [this] { return service.isConnected(); }, nullptr, clock};
    MixStatusStore status{clock};
    // Shared with the running coroutine, which fills in its end or its failure.
    std::shared_ptr<TestSupport::Started<void>> outcome;
    std::optional<QCoro::Task<>> task;
};

// One launch of kMyMusic and what should follow: the action that gets this reply, the snack bar's
// key, text and time on screen, whether the tab changes, and whether play is sent.
struct Outcome {
    const char* name;
    std::optional<OpenerSeed> seed;
    Frame reply;
    QString action;
    QString key;
    QString text;
    qint64 durationMs;
    bool switchesTab;
    bool plays;
};

// The table also fixes which message wins. With both a no-vocals warning and a previous mix to
// mention, the warning is shown. An empty previous name counts as none. A mix that was already
// running still changes the tab, but neither a status poll nor play is sent.
TEST_F(MixLaunchTest, LaunchOutcomes)
{
    const OpenerSeed song{QStringLiteral("c7"), QStringLiteral("Song A")};
    const Outcome cases[] = {
        {"started", std::nullopt, {{"status", "success"}}, "start_mix", kStarted,
         "Mixing your music. It starts playing shortly, and songs join as they finish preparing.", kResultMs, true, true},
        {"no vocals wins over every other message", song,
         {{"status", "success"}, {"warnings", {"no_vocals_available"}}, {"created_new_mix", true}, {"previous_name", "Old"}},
         "rebuild_mix_with_seed", kStartedNoVocals,
         "Mixing your music without vocals for now. Mashups start as songs finish preparing.", kLongResultMs, true, true},
        {"with an opening song", song, {{"status", "success"}}, "rebuild_mix_with_seed", kStarted,
         "Mixing your music, starting with Song A. It starts playing shortly.", kResultMs, true, true},
        {"a new mix keeps the previous one", std::nullopt,
         {{"status", "success"}, {"created_new_mix", true}, {"previous_name", "Friday"}}, "start_mix", kStarted,
         "Mixing your music. Your previous mix, \"Friday\", is saved.", kResultMs, true, true},
        {"an empty previous name is the plain message", std::nullopt,
         {{"status", "success"}, {"created_new_mix", true}, {"previous_name", ""}}, "start_mix", kStarted,
         "Mixing your music. It starts playing shortly, and songs join as they finish preparing.", kResultMs, true, true},
        {"already running blends without playing", std::nullopt, {{"status", "success"}, {"already_running", true}},
         "start_mix", kBlend,
         "A mix was already playing, so your music was blended in. The music will shift over the next few minutes.", kResultMs,
         true, false},
        {"warming", std::nullopt, {{"status", "warming"}}, "start_mix", kStartFailed,
         "Quorbel is still getting ready. Wait a moment, then try again.", SnackBar::kDefaultDurationMs, false, false},
        {"unknown refusal", std::nullopt, {{"status", "error"}, {"error", "boom"}}, "start_mix", kStartFailed,
         "Couldn't start the mix. Try again.", SnackBar::kDefaultDurationMs, false, false},
    };
    for (const Outcome& c : cases) {
        SCOPED_TRACE(c.name);
        // What the last case sent has arrived before the engine's record is cleared.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return TestSupport::linkSettled(sim, service); }));
        sim.clearReceived();
        tabs.clear();
        // Without this, a bar left by the last case could be taken for this one's.
        overlay->removeCurrentSnackBar();
        sim.replyOnce(c.action, c.reply);
        launch(kMyMusic, std::nullopt, c.seed, {});
        ASSERT_TRUE(finishes());
        ASSERT_EQ(sent(c.action).size(), 1u);
        // A missing theme and a null one read the same here, since the fallback is a null frame.
        EXPECT_EQ(sent(c.action).front().value("theme", Frame()), Frame()) << "no theme is sent";
        EXPECT_EQ(snackKey(), c.key);
        EXPECT_EQ(snackText(), c.text);
        EXPECT_EQ(tabs, c.switchesTab ? QStringList{QStringLiteral("Live Mix")} : QStringList());
        // The launch ends once play went out; the engine reads it a moment later.
        if (c.plays) {
            EXPECT_TRUE(TestSupport::waitUntil([&] { return !sent(QStringLiteral("transport_play")).empty(); }));
            EXPECT_EQ(sent(QStringLiteral("transport_play")).size(), 1u);
        } else {
            // A launch that does not play must not poll for readiness either.
            EXPECT_TRUE(sent(QStringLiteral("transport_play")).empty());
            EXPECT_TRUE(sent(QStringLiteral("get_mix_status")).empty());
        }
        EXPECT_TRUE(snackLasts(c.durationMs));
    }
}

// Fewer than 5 songs ready with vocals brings up the question. With a known count of 4 there can't
// be 5, so no query is needed. A count of 5 or an unknown one has to be checked with the engine,
// where 4 asks and 5 does not.
TEST_F(MixLaunchTest, ThinVocalsAskFromTheKnownCountOrFromTheEngineCount)
{
    struct Case {
        const char* name;
        std::optional<qint64> count;
        std::optional<qint64> totalMatched;  // none: no query expected
        bool asks;
    };
    const Case cases[] = {
        {"a known count of 4 asks without a query", 4, std::nullopt, true},
        {"5 songs with 4 ready with vocals asks", 5, 4, true},
        {"5 ready with vocals does not ask", 5, 5, false},
        {"an unknown count asks the engine too", std::nullopt, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.clearReceived();
        if (c.totalMatched)
            sim.replyOnce(QStringLiteral("query_clips"), {{"status", "ok"}, {"total_matched", *c.totalMatched}});
        launch(kGymLabel, c.count, std::nullopt, {kGym});
        EXPECT_EQ(sheetShows(LaunchQuestions::kThinVocalsSheet), c.asks);
        const auto queries = sent(QStringLiteral("query_clips"));
        ASSERT_EQ(queries.size(), c.totalMatched ? 1u : 0u);
        if (c.totalMatched) {
            const Frame& query = queries.front()["query"];
            // A limit of 0 asks for no rows, as the total is what counts here.
            EXPECT_EQ(query["page"]["limit"], 0);
            EXPECT_EQ(query["scope"]["kind"], "playlist");
            EXPECT_EQ(query["scope"]["name"], "Gym");
            EXPECT_EQ(query["fields"], Frame::array({"identity"}));
        }
        // An open question holds the launch, so it has to be answered before the wait for the end.
        if (c.asks)
            press(LaunchQuestions::kThinVocalsKeep);
        ASSERT_TRUE(finishes());
    }
}

TEST_F(MixLaunchTest, WideningTakesVocalsFromAllSongsAndKeepingUsesThePlaylistForBoth)
{
    struct Case {
        const char* name;
        QString answer;
        QStringList vocals;
    };
    // An empty vocals list stands for all songs, so widening sends no names, while keeping sends
    // Gym for both lanes.
    const Case cases[] = {
        {"vocals from all songs", LaunchQuestions::kThinVocalsWiden, {}},
        {"keep playlist", LaunchQuestions::kThinVocalsKeep, {kGym}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.clearReceived();
        launch(kGymLabel, 2, std::nullopt, {kGym});
        ASSERT_TRUE(sheetShows(LaunchQuestions::kThinVocalsSheet));
        press(c.answer);
        ASSERT_TRUE(finishes());
        const auto starts = sent(QStringLiteral("start_mix"));
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(names(starts.front()["main_playlists"]), QStringList{kGym});
        EXPECT_EQ(names(starts.front()["vocal_playlists"]), c.vocals);
        // Each lane is sent in its own frame, the vocals lane second. The size is asserted first
        // because the index below relies on it.
        const auto lanes = sent(QStringLiteral("set_playlists"));
        ASSERT_EQ(lanes.size(), 2u);
        EXPECT_EQ(lanes[1]["collection"], "vocals");
        EXPECT_EQ(names(lanes[1]["playlist_names"]), c.vocals);
    }
}

TEST_F(MixLaunchTest, SeveralPlaylistsOrAllSongsNeverAskAboutVocals)
{
    // A count of 1 would bring up the question for a single playlist. Two playlists, or an empty
    // selection, which means all songs, skip it and don't query the engine.
    for (const QStringList& selection : {QStringList{kGym, QStringLiteral("Chill")}, QStringList()}) {
        SCOPED_TRACE(selection.join(',').toStdString());
        sim.clearReceived();
        launch(kMyMusic, 1, std::nullopt, selection);
        ASSERT_TRUE(finishes());
        EXPECT_TRUE(sent(QStringLiteral("query_clips")).empty());
        EXPECT_EQ(sent(QStringLiteral("start_mix")).size(), 1u);
    }
}

TEST_F(MixLaunchTest, WithAMixRunningCancelChangesNothingAndBlendSendsNoRequest)
{
    setStatus(R"({"status":"success","mix_name":" Friday ","generation":{"mix_running":true}})");

    launch(kMyMusic, std::nullopt, std::nullopt, {});
    ASSERT_TRUE(sheetShows(LaunchQuestions::kNowOrBlendSheet));
    press(LaunchQuestions::kNowOrBlendCancel);
    ASSERT_TRUE(finishes());
    // Cancel comes before the selection is sent. As the first launch sent none, the record needs
    // no clearing, and the count of 2 below belongs to the second launch.
    EXPECT_TRUE(sent(QStringLiteral("set_playlists")).empty());
    EXPECT_EQ(overlay->currentSnackBar(), nullptr);

    launch(kMyMusic, std::nullopt, std::nullopt, {});
    ASSERT_TRUE(sheetShows(LaunchQuestions::kNowOrBlendSheet));
    press(LaunchQuestions::kNowOrBlendBlend);
    ASSERT_TRUE(finishes());
    EXPECT_EQ(sent(QStringLiteral("set_playlists")).size(), 2u) << "the selection is the whole change";
    EXPECT_TRUE(sent(QStringLiteral("start_mix")).empty());
    EXPECT_TRUE(sent(QStringLiteral("rebuild_mix")).empty());
    EXPECT_EQ(snackKey(), kBlend);
    EXPECT_EQ(snackText(), "Blending your music into the live mix. The music will shift over the next few minutes.");
    EXPECT_TRUE(tabs.isEmpty());
    EXPECT_TRUE(snackLasts(kResultMs));
}

TEST_F(MixLaunchTest, StartFreshRebuildsAndWaitsFiveMinutesForTheEngine)
{
    setStatus(R"({"status":"success","generation":{"mix_running":true}})");
    sim.handle(QStringLiteral("rebuild_mix"), [](int, const Frame&) {});  // never answers

    launch(kMyMusic, std::nullopt, std::nullopt, {});
    ASSERT_TRUE(sheetShows(LaunchQuestions::kNowOrBlendSheet));
    press(LaunchQuestions::kNowOrBlendStartFresh);
    // The request has to be out before the clock moves, or its timeout might not be running yet
    // and would end later than the test expects.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sent(QStringLiteral("rebuild_mix")).size() == 1; }));
    // One millisecond before the timeout the launch must still be waiting. The step of 2 below
    // then covers the last one.
    clock.advanceMs(MixBuildRequests::kTimeout.count() - 1);
    settle();
    EXPECT_FALSE(outcome->done);
    ASSERT_TRUE(finishes(2));
    EXPECT_EQ(snackKey(), kStartFailed);
    EXPECT_EQ(snackText(), "No reply from the host. Check whether it worked before you try again.");
    // The log line names start_mix although the request sent was rebuild_mix.
    EXPECT_TRUE(log.contains(QStringLiteral("start_mix failed")));
    EXPECT_TRUE(tabs.isEmpty());
}

TEST_F(MixLaunchTest, WithASeedOnABuiltMixOnlyTheRebuildQuestionIsAsked)
{
    // This status reports both a nonzero compseg_count and a running mix. With a seed, the rebuild
    // question is asked in place of the now-or-blend one, and cancelling it leaves the selection
    // and the mix alone.
    setStatus(R"({"status":"success","compseg_count":2,"generation":{"mix_running":true}})");
    const OpenerSeed song{QStringLiteral("c7"), QStringLiteral("Song A")};

    launch(kMyMusic, std::nullopt, song, {});
    ASSERT_TRUE(sheetShows(LaunchQuestions::kRebuildSheet));
    EXPECT_EQ(sheet(LaunchQuestions::kNowOrBlendSheet), nullptr);
    EXPECT_EQ(page.findChild<QLabel*>(LaunchQuestions::kRebuildTitle)->text(), "Rebuild the mix starting from Song A?");
    press(LaunchQuestions::kRebuildCancel);
    ASSERT_TRUE(finishes());
    EXPECT_TRUE(sent(QStringLiteral("set_playlists")).empty());
    EXPECT_TRUE(sent(QStringLiteral("rebuild_mix_with_seed")).empty());
}

TEST_F(MixLaunchTest, ARefusedSelectionNamesTheStoreErrorAndSendsNothing)
{
    sim.replyOnce(QStringLiteral("set_playlists"), {{"status", "error"}, {"message", "That playlist is gone."}});
    // Two playlists keep the vocals question out of the way, so the refusal is the first thing
    // that can stop this launch.
    launch(kGymLabel, 12, std::nullopt, {QStringLiteral("Gym"), QStringLiteral("Run")});
    ASSERT_TRUE(finishes());
    EXPECT_EQ(snackKey(), kSelectionFailed);
    EXPECT_TRUE(snackText().startsWith("Couldn't use \"Gym\" for the mix. ")) << snackText().toStdString();
    // The error must be gone from the store once the launch has reported it.
    EXPECT_EQ(playlists.actionError(), std::nullopt);
    EXPECT_TRUE(sent(QStringLiteral("start_mix")).empty());
}

TEST_F(MixLaunchTest, PlayWhenReadyPollsEverySecondAndGivesUpAfterNinetySeconds)
{
    std::vector<qint64> polls;
    // Read by the handler at each poll, so a change made in the test shows in the next answer.
    int ready = 0;
    sim.handle(QStringLiteral("get_mix_status"), [&](int client, const Frame& request) {
        polls.push_back(clock.monotonicMs());
        sim.sendReply(client, request, {{"status", "success"}, {"generation", {{"surplus", ready}}}});
    });

    // A surplus of 2 is one short, so polling goes on. Once it is 3, the next poll ends the wait
    // and play goes out once.
    ready = 2;
    launch(kMyMusic, std::nullopt, std::nullopt, {});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return polls.size() == 1; }));
    // The started snack bar shows before the first poll. Check it before the clock
    // moves: while a poll is on its way, the driver may run the clock to the bar's end.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return snackKey() == kStarted; })) << snackKey().toStdString();
    ASSERT_TRUE(driveUntil([&] { return polls.size() == 3; }, 1'000));
    EXPECT_EQ(polls[1] - polls[0], 1'000);
    EXPECT_EQ(polls[2] - polls[1], 1'000);
    ready = 3;
    ASSERT_TRUE(finishes(1'000));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !sent(QStringLiteral("transport_play")).empty(); }));
    EXPECT_EQ(sent(QStringLiteral("transport_play")).size(), 1u);

    polls.clear();
    // Never ready this time, so the launch runs into its time limit.
    ready = 0;
    overlay->removeCurrentSnackBar();
    // The driver may also run the clock to other timers while a poll is on its
    // way, so the wait is measured from the launch, not between polls.
    const qint64 launchedAt = clock.monotonicMs();
    launch(kMyMusic, std::nullopt, std::nullopt, {});
    ASSERT_TRUE(finishes(1'000));
    EXPECT_GE(clock.monotonicMs() - launchedAt, kPlayTimeoutMs) << "gave up before the whole wait";
    // The last poll need not fall exactly on the limit, so two polling intervals of slack are
    // allowed.
    EXPECT_GE(polls.back() - launchedAt, kPlayTimeoutMs - 2 * kPlayPollMs) << "polling stopped early";
    EXPECT_EQ(snackKey(), kPlayTimeout);
    EXPECT_EQ(snackText(), "The mix isn't ready to play yet. Wait a minute, then press play.");
    EXPECT_TRUE(snackLasts(kLongResultMs));
    // The record was not cleared between the two launches, so the 1 is the play from the first.
    EXPECT_EQ(sent(QStringLiteral("transport_play")).size(), 1u) << "no second play";
}

// Calls the sender directly, without a launch around it. It reports whether the engine accepted,
// shows its own snack bar, and leaves the tab and playback alone.
TEST_F(MixLaunchTest, ASeededRebuildReportsAcceptanceRefusalAndFailure)
{
    const OpenerSeed song{QStringLiteral("c7"), QStringLiteral("Song A")};
    struct Case {
        const char* name;
        std::optional<Frame> reply;  // none: the link is gone
        bool accepted;
        QString key;
        QString text;
    };
    const Case cases[] = {
        {"accepted", Frame{{"status", "success"}}, true, kRebuildStarted,
         "Rebuilt the mix starting with Song A. Press Play when you're ready."},
        {"refused", Frame{{"status", "error"}, {"error", "seed_not_in_pool"}}, false, kRebuildFailed,
         "That song isn't in this mix's source. Pick another song."},
        {"no link", std::nullopt, false, kRebuildFailed, "Couldn't rebuild the mix. Try again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.clearReceived();
        tabs.clear();
        // A copy for this case, so that its link can be set to null. The name hides the helper
        // function inside the loop.
        MixLaunchServices launchServices = services();
        if (c.reply)
            sim.replyOnce(QStringLiteral("rebuild_mix_with_seed"), *c.reply);
        else
            launchServices.link = nullptr;
        // Runs the coroutine to its end and gives back its answer, so the checks below need no
        // further wait.
        const bool accepted = TestSupport::run(
            sendRebuildMixWithSeed(context, launchServices, {QStringLiteral("Gym")}, song, {}));
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(snackKey(), c.key);
        EXPECT_EQ(snackText(), c.text);
        EXPECT_TRUE(tabs.isEmpty());
        EXPECT_TRUE(sent(QStringLiteral("transport_play")).empty());
        // With no link there is no received frame, and front() on an empty list would be
        // undefined.
        if (c.reply) {
            const Frame frame = sent(QStringLiteral("rebuild_mix_with_seed")).front();
            EXPECT_EQ(frame["seed_clip_id"], "c7");
            EXPECT_EQ(names(frame["main_playlists"]), QStringList{QStringLiteral("Gym")});
            EXPECT_EQ(names(frame["vocal_playlists"]), QStringList());
        }
    }
}

}  // namespace
