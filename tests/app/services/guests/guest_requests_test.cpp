/*
 * Checks the guest calls against a simulated engine, from the arguments given to the frame sent,
 * and from the scripted reply to a decoded result or an exception. Refusals take two forms: a
 * refused registration comes back as a result with ok false, while the pairing challenge and song
 * request calls throw. The fixture connects and lets the opening frames pass first, so that counts
 * of received frames reflect the test's own calls. Most replies are scripted for one use, right
 * before the call that consumes them.
 */
#include "services/guests/guest_requests.h"

#include "services/engine_link/request_refused_exception.h"
#include "support/engine_link_fixture.h"
#include "support/sent_frame.h"
#include "support/task_runner.h"
#include "utils/argument_error.h"
#include "utils/format_error.h"

#include <chrono>

namespace {

using Frame = EngineSim::Frame;
using namespace std::chrono_literals;

using TestSupport::withoutIds;

// The message of what `run` threw; empty when nothing was thrown.
template <typename Error, typename Task>
QString thrownMessage(Task task)
{
    // The caller builds the task before this try is entered, so only an error that comes out of
    // running it is caught. An exception of another type passes through and fails the test.
    try {
        TestSupport::run(std::move(task));
    } catch (const Error& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

class GuestRequestsTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        // The cold-open frames are in before a test counts what it sent.
        connectPastColdOpen();
    }

    GuestRequests requests{service};
};

TEST_F(GuestRequestsTest, RegisteringNeedsAnIdentityAndSendsOnlyWhatIsGiven)
{
    // Baseline for showing that the rejected call below sends nothing.
    const std::size_t before = sim.received().size();
    try {
        // The braces fill just the first field, leaving guid, accountSub and pairingId unset.
        TestSupport::run(requests.registerGuest({QStringLiteral("s3cret")}));
        ADD_FAILURE() << "no identity was accepted";
    } catch (const ArgumentError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("register_guest needs an identity: pass guid or accountSub (or a "
                                                  "pairingId, which IS the identity)"));
    }
    // Gives a wrongly sent frame time to arrive; without it the count could match merely because
    // it was read too early.
    settle();
    EXPECT_EQ(sim.received().size(), before);

    sim.reply(QStringLiteral("register_guest"), {{"status", "success"}, {"connection_class", "guest"}});
    GuestRequests::RegisterGuestArgs pairingOnly;
    pairingOnly.pairingId = QStringLiteral("p1");
    pairingOnly.pairingHmac = QStringLiteral("h1");
    const RegisterGuestResult result = TestSupport::run(requests.registerGuest(pairingOnly));
    EXPECT_EQ(result.toString(), QStringLiteral("RegisterGuestResult(ok, ConnectionClass.guest)"));
    // The secret was never set, yet join_secret is sent as an empty string, whereas the unset guid
    // and account are left out of the frame altogether.
    EXPECT_EQ(withoutIds(sim.receivedActions(QStringLiteral("register_guest")).back()),
              (Frame{{"action", "register_guest"}, {"join_secret", ""}, {"pairing_id", "p1"}, {"pairing_hmac", "h1"}}));
}

TEST_F(GuestRequestsTest, RegistrationRepliesDecodeIntoAResult)
{
    struct Case {
        const char* name;
        Frame reply;
        bool ok;
        QString text;
        // Empty when the reply has no usable expiry: missing, negative or not a number. A value in
        // seconds keeps its fraction, so 1.5 becomes 1500 ms.
        std::optional<std::chrono::microseconds> expiresIn;
        // True only for a JSON true; the number 1 does not count as a grant.
        bool alphaHostGrant;
    };
    // Refusals print as code, then message. Without a message the text falls back to the reply's
    // status, and to "unknown" when the status is missing too.
    const Case cases[] = {
        {"host with token",
         {{"status", "success"}, {"connection_class", "host"}, {"media_token", "t"}, {"media_token_expires_in_s", 1.5},
          {"alpha_host_grant", true}, {"pairing", {{"id", "p"}}}},
         true, QStringLiteral("RegisterGuestResult(ok, ConnectionClass.host)"), 1500ms, true},
        {"negative expiry", {{"status", "success"}, {"connection_class", "guest"}, {"media_token_expires_in_s", -1}},
         true, QStringLiteral("RegisterGuestResult(ok, ConnectionClass.guest)"), std::nullopt, false},
        {"text expiry and a grant that is not true",
         {{"status", "success"}, {"connection_class", "guest"}, {"media_token_expires_in_s", "60"}, {"alpha_host_grant", 1}},
         true, QStringLiteral("RegisterGuestResult(ok, ConnectionClass.guest)"), std::nullopt, false},
        {"refused with message", {{"status", "error"}, {"code", "bad_secret"}, {"message", "Wrong code"}},
         false, QStringLiteral("RegisterGuestResult(bad_secret: Wrong code)"), std::nullopt, false},
        {"refused without message", {{"status", "error"}, {"code", "x"}},
         false, QStringLiteral("RegisterGuestResult(x: register_guest refused (status: error))"), std::nullopt, false},
        {"refused without status", {{"code", "x"}},
         false, QStringLiteral("RegisterGuestResult(x: register_guest refused (status: unknown))"), std::nullopt, false},
    };
    GuestRequests::RegisterGuestArgs args;
    // An identity is needed here, or the call would be rejected before any scripted reply is read.
    args.guid = QStringLiteral("g1");
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        sim.replyOnce(QStringLiteral("register_guest"), row.reply);
        const RegisterGuestResult result = TestSupport::run(requests.registerGuest(args));
        EXPECT_EQ(result.ok, row.ok);
        EXPECT_EQ(result.toString(), row.text);
        EXPECT_EQ(result.mediaTokenExpiresIn, row.expiresIn);
        EXPECT_EQ(result.alphaHostGrant, row.alphaHostGrant);
    }

    // Class names are matched by case, so "Host" is unknown. A success with an unknown class
    // throws instead of returning a result with a guessed role.
    sim.replyOnce(QStringLiteral("register_guest"), {{"status", "success"}, {"connection_class", "Host"}});
    EXPECT_EQ(thrownMessage<StateError>(requests.registerGuest(args)),
              QStringLiteral("register_guest succeeded with unknown connection_class: Host"));
}

TEST_F(GuestRequestsTest, DecodedRepliesAndRefusals)
{
    // Success with an empty nonce is still no challenge. The message shows the status here because
    // the reply has no code; in the next reply the code takes its place.
    sim.replyOnce(QStringLiteral("get_pair_challenge"), {{"status", "success"}, {"nonce", ""}});
    EXPECT_EQ(thrownMessage<StateError>(requests.getPairChallenge(QStringLiteral("p1"))),
              QStringLiteral("get_pair_challenge did not return a challenge: success"));
    sim.replyOnce(QStringLiteral("get_pair_challenge"), {{"status", "error"}, {"code", "unknown_pairing"}});
    EXPECT_EQ(thrownMessage<StateError>(requests.getPairChallenge(QStringLiteral("p1"))),
              QStringLiteral("get_pair_challenge did not return a challenge: unknown_pairing"));

    // The message names the clip as well as the status, so a caller can tell which request was
    // refused.
    sim.replyOnce(QStringLiteral("add_request"), {{"status", "error"}});
    EXPECT_EQ(thrownMessage<RequestRefusedException>(requests.addRequest(QStringLiteral("c7"), QStringLiteral("main"))),
              QStringLiteral("add_request refused for \"c7\" (status: error)"));
    sim.replyOnce(QStringLiteral("remove_request"), {{"status", "success"}, {"clip_ids", {"c1", "c2"}}});
    EXPECT_EQ(TestSupport::run(requests.removeRequest(QStringLiteral("c7"), QStringLiteral("vocals"))),
              (QStringList{QStringLiteral("c1"), QStringLiteral("c2")}));

    // The directory entry for c2 is text instead of an object, and this must not make the whole
    // reply fail: c1 stays readable and both ids are kept. Keys missing from the reply take
    // defaults, so the pool counts as loaded and the played list is empty.
    sim.replyOnce(QStringLiteral("get_collection_state"),
                  {{"status", "success"}, {"clip_directory", {{"c1", {{"title", "One"}}}, {"c2", "not an entry"}}},
                   {"clip_ids", {"c1", "c2"}}});
    const GuestRequests::CollectionState state = TestSupport::run(requests.getCollectionState(QStringLiteral("main")));
    EXPECT_TRUE(state.poolLoaded);
    ASSERT_TRUE(state.clipDirectory.has_value());
    EXPECT_TRUE(state.clipDirectory->memberFrame("c1").has_value());
    EXPECT_EQ(state.clipIds.size(), 2);
    EXPECT_TRUE(state.playedIds.isEmpty());

    // A bare string is not accepted as a list of one. Only the error type and a non-empty message
    // are checked, not the wording.
    sim.replyOnce(QStringLiteral("get_requests"), {{"status", "success"}, {"clip_ids", "c1"}});
    EXPECT_FALSE(thrownMessage<FormatError>(requests.getRequests(QStringLiteral("main"))).isEmpty());
}

}  // namespace
