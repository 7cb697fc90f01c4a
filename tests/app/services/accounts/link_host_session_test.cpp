/*
 * Checks that account requests travel over the engine link only while the engine's end belongs to
 * this computer, and that the replies are decoded strictly. The first test feeds made-up kernel
 * connection tables to the ownership check; the others connect to a simulated engine, queue a
 * reply for a named action, run a session call and look at both the result and the actions the
 * engine received. Refused requests must leave no trace at the engine, so the received list is
 * cleared once the connection is up. Device sign-in is tested on the same connected link, up to
 * handing an approval to an account store.
 */
#include "services/accounts/link_host_session.h"

#include "services/accounts/engine_device_signin.h"
#include "services/accounts/local_engine_peer.h"
#include "support/account_store_rig.h"
#include "support/engine_link_fixture.h"
#include "support/task_runner.h"

#include <QCoroTask>
#include <QThread>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

#include <unistd.h>

namespace {

using Frame = EngineSim::Frame;

// 127.0.0.1:6789 (engine) and 127.0.0.1:40000 (ours) as the kernel lists them on a little-endian machine.
const QByteArray kTableHead = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";

// Builds one row in the layout of Linux's /proc/net/tcp. The row belongs to the socket whose own
// address is "from", and uid is the owner of that socket, not of the one at the other end.
QByteArray tcpLine(const char* from, const char* to, const char* state, uint uid)
{
    return QByteArray("   0: ") + from + ' ' + to + ' ' + state + " 00000000:00000000 00:00000000 00000000 "
        + QByteArray::number(uid) + "        0 12345 1 0000000000000000 20 4 30 10 -1\n";
}

// Our end comes first, then the engine's. In the hex of the table rows, port 40000 is 9C40 and
// port 6789 is 1A85.
SocketEndpoints loopbackEnds()
{
    return SocketEndpoints{QHostAddress(QStringLiteral("127.0.0.1")), 40000, QHostAddress(QStringLiteral("127.0.0.1")), 6789};
}

TEST(LocalEnginePeer, OnlyAnEstablishedEntryFromTheEngineToOurEndOwnedByAnAllowedUserPasses)
{
    if (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        GTEST_SKIP() << "the fixtures are written for a little-endian machine";
    const char* engine = "0100007F:1A85";
    const char* ours = "0100007F:9C40";
    // The same address as ::ffff:127.0.0.1. The kernel prints IPv6 as four 32-bit words, each in
    // native order, so the third word reads FFFF0000 and the last 0100007F.
    const char* mappedEngine = "0000000000000000FFFF00000100007F:1A85";
    const char* mappedOurs = "0000000000000000FFFF00000100007F:9C40";
    struct Case {
        const char* name;
        QByteArray tcp;
        QByteArray tcp6;
        bool local;
    };
    // A loopback connection is listed twice, once for each end. Our own row says nothing about who
    // owns the engine's socket, so it must not pass alone. State 01 is established and 06 is
    // TIME_WAIT; port 9C41 is 40001, one past ours. User 1001 fails because only 1000 and 0 are
    // allowed below.
    const Case cases[] = {
        {"the engine's entry, our user", tcpLine(engine, ours, "01", 1000), {}, true},
        {"the engine's entry, root", tcpLine(engine, ours, "01", 0), {}, true},
        {"another user's process", tcpLine(engine, ours, "01", 1001), {}, false},
        {"only our own entry", tcpLine(ours, engine, "01", 1000), {}, false},
        {"the engine's port to another of our ports", tcpLine(engine, "0100007F:9C41", "01", 1000), {}, false},
        {"not established", tcpLine(engine, ours, "06", 1000), {}, false},
        {"a dual-stack engine socket", {}, tcpLine(mappedEngine, mappedOurs, "01", 1000), true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Both tables get the heading line, so the one a case leaves empty holds a heading and no
        // rows.
        const TcpConnectionTables tables{kTableHead + row.tcp, kTableHead + row.tcp6};
        EXPECT_EQ(engineEndIsLocal(loopbackEnds(), tables, {1000u, 0u}), row.local);
    }
}

class LinkHostSessionTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        connectPastColdOpen();
        // Has to follow the connection, so that whatever was sent while connecting does not show
        // up in a test's count of received actions.
        sim.clearReceived();
    }
};

TEST_F(LinkHostSessionTest, TheSimOnLoopbackIsAProcessOfThisUserAndItsAnswersAreDecoded)
{
    const std::optional<SocketEndpoints> ends = service.socketEndpoints();
    ASSERT_TRUE(ends.has_value());
    // Uses the live kernel tables and the real socket instead of fixtures, and allows only the
    // user running the test.
    EXPECT_TRUE(engineEndIsLocal(*ends, TcpConnectionTables::read(), {uint(::getuid())}));

    // No peer check is passed here, so the session's default one decides and has to accept the
    // simulated engine. The empty first callback must not block the request either.
    LinkHostSession session(service, {});
    sim.replyOnce(QStringLiteral("account_adopt_session"),
                  {{"status", "success"}, {"adopted", true}, {"account", {{"state", "claimed"}, {"user_id", "user-1"}}}});
    const HostResult<HostAdoptResult> adopted =
        TestSupport::run(session.adoptSession(QStringLiteral("refresh-1"), QStringLiteral("user-1")));
    ASSERT_TRUE(adopted.ok());
    EXPECT_TRUE(adopted->adopted);
    EXPECT_EQ(adopted->state, HostAccountState::claimedBy(QStringLiteral("user-1")));
    const auto sent = sim.receivedActions(QStringLiteral("account_adopt_session"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.back()["refresh_token"], "refresh-1");
}

TEST_F(LinkHostSessionTest, ALinkThatMovedOrAPeerNotOfThisComputerGetsNothing)
{
    struct Case {
        const char* name;
        LinkHostSession::SameHost sameHost;
        LinkHostSession::PeerCheck peer;
        QString message;
    };
    // In each row one guard refuses and the other agrees, so the message shows which one stopped
    // the request. Both share the code local_host_only.
    const Case cases[] = {
        {"the link moved", [] { return false; }, [](const SocketEndpoints&) { return true; },
         QStringLiteral("Host connection changed before account request")},
        {"a peer of another computer or user", [] { return true; }, [](const SocketEndpoints&) { return false; },
         QStringLiteral("the engine's end of the link is not a process of this computer")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        LinkHostSession session(service, row.sameHost, row.peer);
        const HostResult<HostAdoptResult> adopted =
            TestSupport::run(session.adoptSession(QStringLiteral("refresh-1"), QStringLiteral("user-1")));
        ASSERT_FALSE(adopted.ok());
        EXPECT_EQ(adopted.error().code, QStringLiteral("local_host_only"));
        EXPECT_EQ(adopted.error().message, row.message);
    }
    // Checked once after both cases, with a pause first so that a request sent by mistake could
    // still arrive and be seen.
    settle();
    EXPECT_TRUE(sim.receivedActions(QStringLiteral("account_adopt_session")).empty()) << "no token sent";
}

// The peer check reads the kernel's tables off the window's thread; the action
// then goes only if the socket it checked is still the link's socket.
TEST_F(LinkHostSessionTest, ThePeerCheckRunsOffTheWindowThreadAndALinkThatDroppedMeanwhileGetsNothing)
{
    // Shared between the worker running the peer check and the test's thread, hence the atomics.
    // The callback holds it through a shared_ptr, so it stays valid even if the test returns early
    // while the worker is still waiting.
    struct Gate {
        std::atomic<bool> entered{false};
        std::atomic<bool> offWindowThread{false};
        std::promise<void> release;
    };
    const auto gate = std::make_shared<Gate>();
    // A shared_future can be copied, which a callback stored in a std::function needs; a plain
    // future can only be moved.
    std::shared_future<void> released = gate->release.get_future().share();
    QThread* const windowThread = QThread::currentThread();
    LinkHostSession session(service, {}, [gate, released, windowThread](const SocketEndpoints&) {
        // Stored before "entered", so once the test sees "entered" set, this value is already
        // final.
        gate->offWindowThread = QThread::currentThread() != windowThread;
        gate->entered = true;
        released.wait_for(std::chrono::seconds(30));  // never holds a worker past a failed test
        return true;
    });
    sim.replyOnce(QStringLiteral("account_status"), {{"status", "success"}, {"account", {{"state", "unclaimed"}}}});

    // Started rather than run to completion, because the test has to act while the peer check is
    // still held.
    const auto started = TestSupport::start(session.status());
    ASSERT_TRUE(TestSupport::waitUntil([&gate] { return gate->entered.load(); }));
    EXPECT_TRUE(gate->offWindowThread);
    // The order matters: drop the link, wait until its endpoints are gone, and only then release
    // the check. Released earlier, the check could finish while the socket was still the link's,
    // and the request would go out. The check itself answers true, so the refusal can only come
    // from the changed link.
    service.disconnect();
    ASSERT_TRUE(TestSupport::waitUntil([this] { return !service.socketEndpoints(); }));
    gate->release.set_value();
    ASSERT_TRUE(TestSupport::waitUntil([&started] { return started->done; }));

    ASSERT_TRUE(started->result.has_value());
    const HostResult<HostAccountState>& status = *started->result;
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().code, QStringLiteral("local_host_only"));
    EXPECT_TRUE(sim.receivedActions(QStringLiteral("account_status")).empty()) << "nothing sent";
}

TEST_F(LinkHostSessionTest, RepliesAreReadStrictly)
{
    LinkHostSession session(service, {}, [](const SocketEndpoints&) { return true; });
    // One digit short of the 64 that the accepted "deleted" case uses.
    const QString hash63 = QString(63, u'a');
    struct Case {
        const char* name;
        Frame reply;
        // An empty state marks a row that must be refused; code and message are compared only
        // then.
        std::optional<HostAccountState> state;
        QString code;
        std::optional<QString> message;
    };
    // Only the hash and generation are set. The remaining fields keep their defaults, which have
    // to match what an unclaimed, deleted account decodes to.
    HostAccountState deleted;
    deleted.deletedAccountHash = QString(64, u'a');
    deleted.generation = QStringLiteral("7");
    // A claimed account without a user_id is refused like a bad hash, instead of being read as
    // unclaimed. An engine refusal passes on its own error and message; with neither, the code
    // becomes "unknown" and the message stays empty.
    const Case cases[] = {
        {"claimed", {{"status", "success"}, {"account", {{"state", "claimed"}, {"user_id", "u"}}}},
         HostAccountState::claimedBy(QStringLiteral("u")), {}, {}},
        {"deleted", {{"status", "success"},
                     {"account", {{"state", "unclaimed"}, {"reason", "account_deleted"},
                                  {"deleted_account_hash", std::string(64, 'a')}, {"generation", "7"}}}},
         deleted, {}, {}},
        {"63-digit hash", {{"status", "success"},
                           {"account", {{"state", "unclaimed"}, {"reason", "account_deleted"},
                                        {"deleted_account_hash", hash63.toStdString()}, {"generation", "7"}}}},
         std::nullopt, QStringLiteral("malformed_reply"), QStringLiteral("engine reply carried no account state")},
        {"claimed without id", {{"status", "success"}, {"account", {{"state", "claimed"}}}}, std::nullopt,
         QStringLiteral("malformed_reply"), QStringLiteral("engine reply carried no account state")},
        {"refusal by error", {{"status", "error"}, {"error", "not_available"}, {"message", "later"}}, std::nullopt,
         QStringLiteral("not_available"), QStringLiteral("later")},
        {"refusal without code", {{"status", "error"}}, std::nullopt, QStringLiteral("unknown"), std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        sim.replyOnce(QStringLiteral("account_status"), row.reply);
        const HostResult<HostAccountState> read = TestSupport::run(session.status());
        // Stops the test on a mismatch, so neither the result nor the expected state is
        // dereferenced while empty.
        ASSERT_EQ(read.ok(), row.state.has_value());
        if (read.ok()) {
            EXPECT_EQ(*read, *row.state);
        } else {
            EXPECT_EQ(read.error().code, row.code);
            EXPECT_EQ(read.error().message, row.message);
        }
    }

    // A success status is not enough: without a token the call must fail rather than return an
    // empty string.
    sim.replyOnce(QStringLiteral("account_access_token"), {{"status", "success"}});
    const HostResult<QString> token = TestSupport::run(session.accessToken());
    ASSERT_FALSE(token.ok());
    EXPECT_EQ(token.error().message, QStringLiteral("engine access_token reply carried no token"));
}

}  // namespace

namespace {

class EngineDeviceSigninTest : public LinkHostSessionTest {};

TEST_F(EngineDeviceSigninTest, APendingAnswerNeedsItsCodeAndItsCompleteAddress)
{
    EngineDeviceSignin signin(service);
    // Has a code but only the plain verification_uri, and a pending answer without its complete
    // address is refused. The message is worded for the code even so.
    sim.replyOnce(QStringLiteral("account_begin_device_signin"),
                  {{"status", "success"},
                   {"device_signin", {{"state", "pending"}, {"user_code", "ABCD"}, {"verification_uri", "https://a/d"},
                                      {"expires_in", 1.5}}}});
    const HostResult<DeviceSigninSnapshot> incomplete = TestSupport::run(signin.begin());
    ASSERT_FALSE(incomplete.ok());
    EXPECT_EQ(incomplete.error().code, QStringLiteral("malformed_reply"));
    EXPECT_EQ(incomplete.error().message, QStringLiteral("a pending device sign-in without a code"));

    // The reply is queued under the begin action because peek and restart send that same action
    // with a flag added.
    sim.replyOnce(QStringLiteral("account_begin_device_signin"),
                  {{"status", "success"}, {"device_signin", {{"state", "waiting"}}}});
    const HostResult<DeviceSigninSnapshot> unknown = TestSupport::run(signin.peek());
    ASSERT_FALSE(unknown.ok());
    EXPECT_EQ(unknown.error().message, QStringLiteral("unknown device_signin state waiting"));

    // Outside the pending state the other fields are read leniently: the text "soon" becomes a
    // lifetime of 0 and an empty user_code becomes nullopt, and neither spoils the denied answer.
    sim.replyOnce(QStringLiteral("account_begin_device_signin"),
                  {{"status", "success"},
                   {"device_signin", {{"state", "denied"}, {"expires_in", "soon"}, {"user_code", ""}}}});
    const HostResult<DeviceSigninSnapshot> denied = TestSupport::run(signin.restart());
    ASSERT_TRUE(denied.ok());
    EXPECT_EQ(denied->state, DeviceSigninState::denied);
    EXPECT_EQ(denied->expiresIn.count(), 0);
    EXPECT_EQ(denied->userCode, std::nullopt);

    // The list keeps sending order, so entries 0, 1 and 2 are begin, peek and restart.
    const auto sent = sim.receivedActions(QStringLiteral("account_begin_device_signin"));
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_FALSE(sent[0].contains("peek"));
    EXPECT_EQ(sent[1]["peek"], true);
    EXPECT_EQ(sent[2]["restart"], true);
}

TEST_F(EngineDeviceSigninTest, AnApprovalIsNotBoundOnceTheLinkHasMovedOn)
{
    TestSupport::AccountStoreRig rig;
    rig.load();
    EngineDeviceSignin signin(service);
    sim.replyOnce(QStringLiteral("account_begin_device_signin"),
                  {{"status", "success"}, {"device_signin", {{"state", "approved"}}}});
    // The approval has to arrive while the link is still up; the disconnect below then makes it
    // belong to a connection that is gone.
    ASSERT_TRUE(TestSupport::run(signin.begin()).ok());
    sim.clearReceived();
    service.disconnect();

    // Adopting must leave the store signed out with no host session, and must not ask the engine
    // for its account status.
    TestSupport::run(signin.adoptInto(rig.store));
    EXPECT_EQ(rig.store.hostSession(), nullptr);
    EXPECT_EQ(rig.store.status(), AccountStatus::signedOut);
    EXPECT_TRUE(sim.receivedActions(QStringLiteral("account_status")).empty());
}

}  // namespace
