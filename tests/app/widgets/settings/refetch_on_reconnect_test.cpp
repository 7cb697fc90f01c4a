/*
 * Checks when a settings row repeats its first read after the engine link drops and returns. The
 * tests flip the link status in the mix store, let the event loop turn, and count the get actions
 * that reached the simulated engine. A row that already has a confirmed value must stay quiet,
 * while one whose read was refused asks again. Whether the status changes fall in one event loop
 * turn or in separate ones decides what the row notices, so the places where events are processed
 * matter.
 */
#include "settings_section_fixture.h"

#include "models/engine/register_guest_result.h"
#include "state/guest_session_store.h"
#include "support/task_runner.h"
#include "widgets/settings/content_filter_section.h"
#include "widgets/settings/master_gain_section.h"
#include "widgets/settings/mix_quality_section.h"
#include "widgets/settings/prefer_english_section.h"
#include "widgets/settings/refetch_on_reconnect.h"

#include <QCoreApplication>

namespace {

using TestSupport::waitUntil;

// The answer that confirms the row; kRefused from the base fixture is its counterpart and leaves
// the row unconfirmed.
const EngineSim::Frame kGain = {{"status", "success"}, {"master_gain_db", -6}};

// The read discipline, seen through the master volume row, whose failed
// read leaves it unconfirmed without a sentence.
class RefetchOnReconnectTest : public SettingsSectionFixture {
protected:
    void SetUp() override
    {
        SettingsSectionFixture::SetUp();
        connectHost();
    }

    [[nodiscard]] std::size_t reads() const { return sent("get_master_gain"); }

    // Finds the helper object among the row's children and dereferences it unchecked, so it works
    // just for rows that own a RefetchOnReconnect.
    static bool idle(QWidget* row) { return !row->findChild<RefetchOnReconnect*>()->readInFlight(); }

    void drop() { mixStore.setWsStatus(MixStore::kStatusReconnecting); }
    void comeBack() { mixStore.setWsStatus(MixStore::kStatusConnected); }
    // Each change seen by a check of its own.
    void dropAndReturn()
    {
        drop();
        // Lets the check for the drop run while the link is still down. Without this turn the two
        // changes would merge into one check that sees no difference, which is the case the first
        // test covers.
        QCoreApplication::processEvents();
        comeBack();
    }
};

TEST_F(RefetchOnReconnectTest, NotificationsInOneTurnMakeOneCheck)
{
    sim.reply(QStringLiteral("get_master_gain"), kRefused);
    auto* gain = mount<MasterGainSection>();
    // Waits for the first read to end as well as to start, so that the link changes below don't
    // fall into a read in flight, which follows other rules.
    ASSERT_TRUE(waitUntil([&] { return reads() == 1 && idle(gain); }));
    ASSERT_TRUE(waitForAnswered(QStringLiteral("get_master_gain")));

    // Dropped and back within one turn: the one check finds the link as it was.
    drop();
    comeBack();
    settle();
    EXPECT_EQ(reads(), 1U);

    dropAndReturn();
    EXPECT_TRUE(waitUntil([&] { return reads() == 2; }));
    EXPECT_FALSE(gain->loaded());
}

TEST_F(RefetchOnReconnectTest, ALinkThatComesBackDuringAReadRerunsItOnceAndOnlyWhenStillNeeded)
{
    // One row of the table: the answer given to the read that was in flight, and the total number
    // of reads expected after it.
    struct Case {
        const char* name;
        EngineSim::Frame firstAnswer;
        std::size_t reads;
    };
    // The link returns twice during the held read in both cases. A refusal leaves the row
    // unconfirmed, so one rerun follows and the total is 2, not 3; a gain of -6 confirms the row,
    // so the total stays at 1.
    for (const Case& row : {Case{"still_unconfirmed", kRefused, 2}, Case{"confirmed_meanwhile", kGain, 1}}) {
        SCOPED_TRACE(row.name);
        // The engine's record outlives one pass of the loop, so it is emptied to let the second
        // case count from zero.
        sim.clearReceived();
        sim.holdReplies(QStringLiteral("get_master_gain"));
        auto* gain = mount<MasterGainSection>();
        ASSERT_TRUE(waitUntil([&] { return reads() == 1; }));
        dropAndReturn();
        QCoreApplication::processEvents();
        dropAndReturn();
        QCoreApplication::processEvents();

        // Exactly one held reply shows that the two returns of the link started no second read
        // beside the first.
        ASSERT_EQ(sim.releaseHeld(QStringLiteral("get_master_gain"), row.firstAnswer), 1);
        if (row.reads == 2) {
            ASSERT_TRUE(waitUntil([&] { return reads() == 2; }));
            // The rerun is held too and has to be answered by hand. No link change happened during
            // it, so its refusal must not lead to a third read.
            ASSERT_EQ(sim.releaseHeld(QStringLiteral("get_master_gain"), kRefused), 1);
        }
        ASSERT_TRUE(waitForAnswered(QStringLiteral("get_master_gain")));
        ASSERT_TRUE(waitUntil([&] { return idle(gain); }));
        settle();
        EXPECT_EQ(reads(), row.reads);
        EXPECT_EQ(gain->loaded(), row.reads == 1);
        // The row from the first case is still unconfirmed; left on the page, it would answer the
        // next case's link changes with reads of its own and spoil the count.
        delete gain;
    }
}

TEST_F(RefetchOnReconnectTest, AJoinUnderWayHoldsTheReadUntilTheSessionSettles)
{
    // The link callbacks do nothing, so the join never progresses by itself and the test alone
    // decides when it begins and ends.
    GuestSessionStore guests(
        GuestSessionStore::Wiring{},
        GuestSessionStore::Link{.connect = [](QString, int) {},
                                .disconnect = [] {},
                                .registerGuest = [](RegisterGuestArgs) -> QCoro::Task<RegisterGuestResult> { co_return {}; },
                                .getPairChallenge = {},
                                .isTimeout = [](const std::exception_ptr&) { return false; },
                                .engineInstallId = {}},
        clock);
    sim.reply(QStringLiteral("get_master_gain"), kRefused);
    // mount() builds its own services without a guest session, so the section is created by hand
    // here from a copy that has one.
    SettingsServices withGuests = services();
    withGuests.guestSession = &guests;
    auto* gain = new MasterGainSection(withGuests, page.get());
    column->addWidget(gain);
    page->show();
    ASSERT_TRUE(waitUntil([&] { return reads() == 1 && idle(gain); }));

    // The join has to be under way before the link returns; otherwise the row would be free to
    // read at once.
    guests.beginJoin();
    dropAndReturn();
    settle();
    EXPECT_EQ(reads(), 1U) << "a join in its entry phase keeps the link unusable";

    // Ending the join is enough to release the waiting read: the link status doesn't change again.
    guests.leave();
    EXPECT_TRUE(waitUntil([&] { return reads() == 2; }));
}

TEST_F(RefetchOnReconnectTest, ConfirmedRowsDoNotReadAgainWhenTheLinkReturns)
{
    sim.reply(QStringLiteral("get_content_filter_strength"), {{"status", "success"}, {"strength", 0.5}});
    sim.reply(QStringLiteral("get_prefer_english"), {{"status", "success"}, {"enabled", false}});
    sim.reply(QStringLiteral("get_mix_quality"), {{"status", "success"}, {"mix_quality", "low"}});
    sim.reply(QStringLiteral("get_master_gain"), kGain);
    auto* filter = mount<ContentFilterSection>();
    auto* english = mount<PreferEnglishSection>();
    auto* quality = mount<MixQualitySection>();
    auto* gain = mount<MasterGainSection>();
    // The four rows must be confirmed before the link drops, since an unconfirmed one would
    // rightly read again and bring its count to 2.
    ASSERT_TRUE(waitUntil([&] { return filter->loaded() && english->loaded() && quality->loaded() && gain->loaded(); }));

    dropAndReturn();
    settle();
    for (const char* action : {"get_content_filter_strength", "get_prefer_english", "get_mix_quality", "get_master_gain"}) {
        SCOPED_TRACE(action);
        EXPECT_EQ(sent(action), 1U);
    }
}

}  // namespace
