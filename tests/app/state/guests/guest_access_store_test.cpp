/*
 * Scripts the engine's replies and checks what a guest access store keeps, reports and logs after
 * each one. A test registers the answer for an action name first, then runs the store's coroutine
 * and reads the getters. The store carries its state from one call to the next, so several tests
 * make calls in a fixed order and compare the state before and after.
 */
#include "guest_settings_fixture.h"
#include "services/guests/join_link.h"
#include "state/guests/guest_access_store.h"
#include "utils/engine_failure.h"
#include "utils/failure_copy.h"

namespace {

using Frame = EngineSim::Frame;

// The count of 5 is there on purpose: the load test expects it to be ignored. Tests that need
// another reply change a copy of this frame.
const Frame kGoodState = {{"status", "success"}, {"guests_allowed", true}, {"join_secret", "s3cret-join"},
                          {"host_install_id", "h1"}, {"all_host", false}, {"disconnected_guests", 5}};

class GuestAccessStoreTest : public GuestSettingsFixture {
protected:
    // GoogleTest builds a new fixture for each test, so no test sees values another one loaded.
    GuestAccessStore store{requests};
};

TEST_F(GuestAccessStoreTest, ALoadReadsTheWholeStateAndBuildsTheJoinLink)
{
    answer("get_guest_access_state", kGoodState);
    TestSupport::run(store.load());

    EXPECT_EQ(store.guestsAllowed(), true);
    EXPECT_EQ(store.joinSecret(), QStringLiteral("s3cret-join"));
    EXPECT_EQ(store.hostInstallId(), QStringLiteral("h1"));
    EXPECT_EQ(store.allHost(), false);
    EXPECT_TRUE(store.loaded());
    EXPECT_FALSE(store.busy());
    EXPECT_EQ(store.error(), std::nullopt);
    EXPECT_EQ(store.disconnectedGuests(), std::nullopt) << "a load does not read the count";
    EXPECT_EQ(store.joinPayload(), buildJoinPayload(QStringLiteral("h1"), QStringLiteral("s3cret-join")));
    // The secret may be in the store and the join payload, but it must not reach the log.
    EXPECT_FALSE(log.contains(QStringLiteral("s3cret-join")));
}

TEST_F(GuestAccessStoreTest, AReplyWithoutTheWholeStateKeepsWhatWasReadAndSaysSo)
{
    answer("get_guest_access_state", kGoodState);
    TestSupport::run(store.load());
    // Three fields differ from the first load: the secret is missing, the flag flips to false and
    // the id is a number. Fields are judged one by one, so only the flag changes, while the secret
    // and "h1" stay from the first load.
    Frame partial = kGoodState;
    partial.erase("join_secret");
    partial["guests_allowed"] = false;
    partial["host_install_id"] = 7;
    answer("get_guest_access_state", partial);

    TestSupport::run(store.load());

    EXPECT_EQ(store.joinSecret(), QStringLiteral("s3cret-join"));
    EXPECT_EQ(store.hostInstallId(), QStringLiteral("h1")) << "a value of another type is not taken";
    EXPECT_EQ(store.guestsAllowed(), false) << "what the reply did carry is taken";
    EXPECT_TRUE(store.loaded());
    EXPECT_EQ(store.error(), QStringLiteral("Couldn't read the guest settings. Try again."));
    EXPECT_EQ(store.errorDetails(), QStringLiteral("The host answered without its guest-access state."));
}

TEST_F(GuestAccessStoreTest, ReadsTheDisconnectedCountOnlyForANewCodeOrSwitchingOff)
{
    Frame changed = kGoodState;
    changed["disconnected_guests"] = 2;
    answer("regen_join_secret", changed);
    answer("set_guests_allowed", changed);

    TestSupport::run(store.regenerate());
    EXPECT_EQ(store.disconnectedGuests(), 2);
    // This reply also carries 2, yet allowing guests must clear the count that regenerating left
    // behind. The order matters: the count goes from 2 to empty and back to 2, so a stale value
    // would show.
    TestSupport::run(store.setGuestsAllowed(true));
    EXPECT_EQ(store.disconnectedGuests(), std::nullopt);
    TestSupport::run(store.setGuestsAllowed(false));
    EXPECT_EQ(store.disconnectedGuests(), 2);
    const auto sent = sim.receivedActions(QStringLiteral("set_guests_allowed"));
    // Stops the test here if a request is missing, because the next lines index both.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["allowed"], true);
    EXPECT_EQ(sent[1]["allowed"], false);
}

TEST_F(GuestAccessStoreTest, ARefusalSaysTheChangeFailedWithTheHostsMessageOrTheAction)
{
    struct Case {
        const char* name;
        Frame reply;
        QString details;
    };
    // An absent message and an empty one both fall back to a sentence naming the action; the
    // "nope" in the error field is not shown as details.
    const std::vector<Case> cases = {
        {"code only", {{"status", "error"}, {"code", "guest_forbidden"}}, QStringLiteral("The host refused set_guests_allowed.")},
        {"empty message", {{"status", "error"}, {"error", "nope"}, {"message", ""}}, QStringLiteral("The host refused set_guests_allowed.")},
        {"message", {{"status", "error"}, {"error", "guest_forbidden"}, {"message", "Only the host may."}}, QStringLiteral("Only the host may.")},
    };
    for (const Case& refusal : cases) {
        SCOPED_TRACE(refusal.name);
        answer("set_guests_allowed", refusal.reply);
        TestSupport::run(store.setGuestsAllowed(false));
        EXPECT_EQ(store.error(), QStringLiteral("Couldn't change the guest settings. Try again."));
        EXPECT_EQ(store.errorDetails(), refusal.details);
        // The cases share one store, and a busy store drops calls, so the next case depends on
        // this being false.
        EXPECT_FALSE(store.busy());
    }
    EXPECT_TRUE(log.contains(QStringLiteral("set_guests_allowed refused")));
}

TEST_F(GuestAccessStoreTest, ACallWhileOneIsInFlightIsDropped)
{
    sim.handle(QStringLiteral("set_guests_allowed"), [](int, const Frame&) {});  // never answered
    auto first = TestSupport::start(store.setGuestsAllowed(false));
    auto second = TestSupport::start(store.setGuestsAllowed(false));
    EXPECT_TRUE(second->done) << "the second call ends at once";
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !sim.receivedActions(QStringLiteral("set_guests_allowed")).empty(); }));
    // Gives a wrongly sent second request time to arrive; counting right after the first one could
    // miss it.
    settle();
    EXPECT_EQ(sim.receivedActions(QStringLiteral("set_guests_allowed")).size(), 1u);
    EXPECT_TRUE(store.busy());
}

TEST_F(GuestAccessStoreTest, AFailedRequestGivesTheReasonForItsCause)
{
    service.disconnect();
    TestSupport::run(store.load());
    // The expected text comes from the shared failure mapping, so rewording it there needs no
    // change here.
    EXPECT_EQ(store.error(), FailureCopy::failureReasonFor(EngineFailure::notConnected(), false));
    EXPECT_FALSE(store.busy());
    EXPECT_FALSE(store.loaded());
    EXPECT_TRUE(log.contains(QStringLiteral("get_guest_access_state failed")));
}

}  // namespace
