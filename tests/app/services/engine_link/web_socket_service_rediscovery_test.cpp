/*
 * Checks what the link does when a hand-shake times out at a saved address: it asks the LAN where
 * the engine with the known install id is now and dials the answer. The new address replaces the
 * saved one once the engine there has named the expected id; otherwise the link rolls back. The
 * fixture plays the app's part by answering the LAN query and saving confirmed addresses. A silent
 * listener stands at the old address and the simulated engine at the new one.
 */
#include "support/engine_link_fixture.h"
#include "support/memory_preference_store.h"
#include "support/silent_engine.h"
#include "support/task_runner.h"

#include <memory>
#include <QCoroTask>

namespace {

const QString kSavedAddressKey = QStringLiteral("quorbel_server_address");
const QString kEngineId = QStringLiteral("0f8e2a6c-3b1d-4c5e-9a7f-1d2e3f4a5b6c");
const QString kOtherId = QStringLiteral("7c1d9e2a-5b3f-4a6c-8d0e-2f1a3b4c5d6e");

class EngineRediscoveryTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        mixStore.setNeedsLibraryOnboarding(false);  // no capability re-probe in these tests
        // Stands in for the LAN search: it notes the id asked for and returns lanAnswer, which a
        // test must set before it dials.
        service.setRediscoverHost([this](QString installId) -> QCoro::Task<std::optional<QString>> {
            lanAskedFor.append(installId);
            co_return lanAnswer;
        });
        QObject::connect(&service, &WebSocketService::addressChanged,
                         [this](const QString& address) { addressesChanged.append(address); });
        // Saving hangs on addressConfirmed and not on addressChanged, because a change can still
        // be rolled back. The tests rely on this to tell a tried address from a remembered one.
        QObject::connect(&service, &WebSocketService::addressConfirmed,
                         [this](const QString& address) { preferences.setString(kSavedAddressKey, address); });
    }

    // Dials `host` at the silent engine and lets its hand-shake time out.
    void timeOutOn(const QString& host, SilentEngine& silent)
    {
        ASSERT_TRUE(silent.isListening());
        const quint16 port = silent.port();
        service.connect(host, port);
        // The TCP connection is accepted but no hand-shake follows, so the dialer runs into its
        // timeout. With the listener closed, the diagnosis made afterwards finds the port refused.
        ASSERT_TRUE(silent.acceptAndClose());
        clock.advanceMs(EngineDialer::kHandshakeTimeoutMs);
    }

    MemoryPreferenceStore preferences;
    QStringList lanAskedFor;
    std::optional<QString> lanAnswer;
    QStringList addressesChanged;
};

struct SupersedeCase {
    const char* name;
    QString engineId;
    bool confirmed;
};

class EngineSupersedeTest : public EngineRediscoveryTest, public ::testing::WithParamInterface<SupersedeCase> {};

TEST_P(EngineSupersedeTest, TheLanAddressIsRememberedOnlyWhenTheEngineThereNamesTheExpectedId)
{
    // 127.0.0.2 is this machine, but not a loopback name, so the LAN is asked.
    SilentEngine silent{QHostAddress(QStringLiteral("127.0.0.2"))};
    const QString saved = QStringLiteral("127.0.0.2:%1").arg(silent.port());
    const QString found = QStringLiteral("127.0.0.1:%1").arg(sim.port());
    preferences.seed(kSavedAddressKey, saved);
    // Ties the saved address to an install id, which gives the link something to ask the LAN for.
    hostIdentity.learn(saved, kEngineId);
    lanAnswer = found;
    sim.setHostInstallId(GetParam().engineId);
    sim.reply(QStringLiteral("get_engine_capabilities"), {{"status", "success"}});

    timeOutOn(QStringLiteral("127.0.0.2"), silent);
    // The sim's first connection proves that the switch to the found address has begun. Without
    // this wait, the check for the old URL in the other branch could pass before anything had
    // happened.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sim.connectionCount() == 1; }));
    EXPECT_EQ(lanAskedFor, QStringList{kEngineId});

    if (GetParam().confirmed) {
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !service.pendingSupersede(); }));
        EXPECT_EQ(preferences.getString(kSavedAddressKey), found);
        EXPECT_EQ(service.url(), QStringLiteral("ws://") + found);
        EXPECT_TRUE(mixStore.isConnected());
        EXPECT_EQ(addressesChanged, QStringList{found});
        EXPECT_TRUE(log.contains(QStringLiteral("[info] [join] superseding address ") + found
                                 + QStringLiteral(" completed its handshake — remembering it in place of ") + saved));
    } else {
        ASSERT_TRUE(TestSupport::waitUntil([&] { return service.url() == QStringLiteral("ws://") + saved; }));
        EXPECT_EQ(preferences.getString(kSavedAddressKey), saved);
        // seed() does not count as a write, so an empty list means the stranger's address was not
        // stored even for a moment.
        EXPECT_TRUE(preferences.writtenKeys().isEmpty());
        EXPECT_EQ(mixStore.wsServerAddress(), saved);
        EXPECT_EQ(mixStore.wsStatus(), MixStore::kStatusReconnecting);
        // Listeners hear of both moves, out to the found address and back to the saved one.
        EXPECT_EQ(addressesChanged, QStringList({found, saved}));
        EXPECT_TRUE(log.contains(QStringLiteral("[error] [join] superseding address ") + found
                                 + QStringLiteral(" answered as install id ") + kOtherId + QStringLiteral(", not ") + kEngineId
                                 + QStringLiteral(" — rolling back to ") + saved + QStringLiteral(" (it was never persisted)")));
        EXPECT_TRUE(TestSupport::waitUntil([&] { return sim.clients().empty(); })) << "the stranger's socket is closed";
    }
    EXPECT_TRUE(log.contains(QStringLiteral("ws handshake TIMEOUT diagnosis url=ws://") + saved
                             + QStringLiteral(" — tcp=refused (host up, port closed)")));
}

INSTANTIATE_TEST_SUITE_P(Identity, EngineSupersedeTest,
                         ::testing::Values(SupersedeCase{"expected_engine", kEngineId, true},
                                           SupersedeCase{"another_engine", kOtherId, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class EngineLoopbackRediscoveryTest : public EngineRediscoveryTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EngineLoopbackRediscoveryTest, AHandshakeTimeOutOnThisComputerNeverAsksTheLan)
{
    const QString host = QString::fromLatin1(GetParam());
    // Listens on IPv4 and IPv6 alike, since "localhost" may resolve to either.
    SilentEngine silent{QHostAddress::Any};
    hostIdentity.learn(QStringLiteral("%1:%2").arg(host).arg(silent.port()), kEngineId);
    // A known id and a ready LAN answer are both in place, so the loopback host is what keeps the
    // search from being made.
    lanAnswer = QStringLiteral("127.0.0.1:%1").arg(sim.port());

    timeOutOn(host, silent);
    // The diagnosis line shows that the timeout has been handled; checked earlier, the
    // expectations below would pass without meaning anything.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return log.contains(QStringLiteral("ws handshake TIMEOUT diagnosis url=")); }));

    EXPECT_TRUE(lanAskedFor.isEmpty());
    EXPECT_FALSE(log.contains(QStringLiteral("LAN")));
    EXPECT_EQ(sim.connectionCount(), 0);
    EXPECT_EQ(service.url(), QStringLiteral("ws://%1:%2").arg(host).arg(silent.port()));
}

// Test names may not contain dots, so the address is given a plain name. The parameter becomes a
// std::string to compare its text and not its pointer.
INSTANTIATE_TEST_SUITE_P(Loopback, EngineLoopbackRediscoveryTest, ::testing::Values("localhost", "127.0.0.1"),
                         [](const auto& info) { return std::string(info.param) == "localhost" ? "localhost" : "ipv4"; });

}  // namespace
