#include "main/rediscovery_hook.h"

#include "services/discovery/mdns_discovery_service.h"
#include "services/engine_link/engine_dialer.h"
#include "support/engine_link_fixture.h"
#include "support/fake_service_browsers.h"
#include "support/silent_engine.h"
#include "support/task_runner.h"

#include <QNetworkInterface>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

const QString kEngineId = QStringLiteral("0f8e2a6c-3b1d-4c5e-9a7f-1d2e3f4a5b6c");

// An IPv4 address of this computer that discovery takes for a LAN host;
// a connection to it never leaves the computer.
std::optional<QHostAddress> ownLanAddress()
{
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback() && !address.isLinkLocal())
            return address;
    }
    return std::nullopt;
}

class RediscoveryHookTest : public EngineLinkFixture {
protected:
    FakeServiceBrowsers browsers;
};

TEST_F(RediscoveryHookTest, AKnownHostWhoseHandshakeTimedOutIsDialledWhereTheLanNamesIt)
{
    const std::optional<QHostAddress> lanAddress = ownLanAddress();
    if (!lanAddress)
        GTEST_SKIP() << "this computer has no LAN address for the engine to move to";
    QTcpServer movedEngine;
    ASSERT_TRUE(movedEngine.listen(*lanAddress));
    const QString moved = lanAddress->toString() + QLatin1Char(':') + QString::number(movedEngine.serverPort());

    mixStore.setNeedsLibraryOnboarding(false);
    fillRediscoveryHook(service, browsers.factory(), clock);
    // 127.0.0.2 is this machine, but not a loopback name, so the LAN is asked.
    SilentEngine silent{QHostAddress(QStringLiteral("127.0.0.2"))};
    ASSERT_TRUE(silent.isListening());
    hostIdentity.learn(QStringLiteral("127.0.0.2:%1").arg(silent.port()), kEngineId);
    // The LAN advertises the engine, its id written another way, at its new address.
    browsers.resolutions[QStringLiteral("Studio")] = FakeServiceBrowsers::resolved(
        QStringLiteral("Studio"), {lanAddress->toString()}, 1,
        {{"install_id", kEngineId.toUpper()}, {"mix_mgr_port", QString::number(movedEngine.serverPort())}});

    service.connect(QStringLiteral("127.0.0.2"), silent.port());
    ASSERT_TRUE(silent.acceptAndClose());
    clock.advanceMs(EngineDialer::kHandshakeTimeoutMs);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return browsers.starts() == 1; }));
    browsers.latest()->announce(QStringLiteral("Studio"));
    clock.advanceMs(MdnsDiscoveryService::kBrowseWindowMs);

    ASSERT_TRUE(TestSupport::waitUntil([&] { return movedEngine.hasPendingConnections(); }));
    EXPECT_EQ(service.url(), QStringLiteral("ws://") + moved);
    EXPECT_EQ(browsers.stops(), 1);
}

}  // namespace
