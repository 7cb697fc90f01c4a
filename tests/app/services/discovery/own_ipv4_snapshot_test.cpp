/*
 * Checks that an address belonging to this computer is swapped for loopback once the interface
 * list has been read. Each test injects its own enumerator, starts the read with warm() and runs
 * ready() to its end before asking for a rewrite, because the answer depends on that read. The
 * captured log is checked along with the returned address.
 */
#include "services/discovery/own_ipv4_snapshot.h"

#include "support/app_log_capture.h"
#include "support/task_runner.h"

#include <QCoroTask>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

const QString kRewriteLine = QStringLiteral("[info] [lan] dialling loopback instead of this box's own address");

TEST(OwnIpv4Snapshot, DialsThisComputersOwnAddressOnLoopbackOnceTheSnapshotIsRead)
{
    AppLogCapture log;
    OwnIpv4Snapshot snapshot([] {
        return QList<InterfaceAddress>{{QStringLiteral("lo"), QHostAddress(QStringLiteral("127.0.0.1"))},
                                       {QStringLiteral("en0"), QHostAddress(QStringLiteral("192.168.1.20"))}};
    });
    // Before warm() there are no known addresses, so the input comes back unchanged. This call
    // must log nothing, since the check below expects exactly one rewrite line.
    EXPECT_EQ(snapshot.preferLoopbackOnHostBox(QStringLiteral("192.168.1.20:7000")), QStringLiteral("192.168.1.20:7000"));

    snapshot.warm();
    TestSupport::run(snapshot.ready());

    EXPECT_EQ(snapshot.preferLoopbackOnHostBox(QStringLiteral("192.168.1.20:7000")), QStringLiteral("127.0.0.1:7000"));
    EXPECT_EQ(snapshot.preferLoopbackOnHostBox(QStringLiteral("192.168.1.21:7000")), QStringLiteral("192.168.1.21:7000"));
    EXPECT_EQ(log.lines().filter(kRewriteLine),
              QStringList{kRewriteLine + QStringLiteral(" 192.168.1.20:7000 -> 127.0.0.1:7000")});
}

TEST(OwnIpv4Snapshot, AFailedEnumerationIsWarnedAndRewritesNothing)
{
    AppLogCapture log;
    OwnIpv4Snapshot snapshot([]() -> QList<InterfaceAddress> { throw std::runtime_error("no interfaces"); });
    snapshot.warm();
    // The enumerator's exception must not come out of ready(), so this run has to end normally.
    TestSupport::run(snapshot.ready());

    EXPECT_EQ(snapshot.preferLoopbackOnHostBox(QStringLiteral("192.168.1.20:7000")), QStringLiteral("192.168.1.20:7000"));
    EXPECT_TRUE(log.contains(QStringLiteral("[warn] [lan] warmOwnIpv4Snapshot: interface enumeration failed no interfaces")));
}

}  // namespace
