/*
 * Starts a ConnectivityWatcher where Qt has no network information backend, and checks that the
 * link kind stays unknown.
 */
#include "platform/connectivity_watcher.h"

#include "support/app_log_capture.h"

#include <QNetworkInformation>

#include <gtest/gtest.h>

namespace {

TEST(ConnectivityWatcher, WithoutNetworkInformationTheKindStaysUnknownAndTheGapIsLoggedOnce)
{
    AppLogCapture log;
    ConnectivityWatcher watcher;
    watcher.start();
    // A second start must not log the gap again; the count of one below checks that.
    watcher.start();
    // Qt returns null here while no backend is loaded, so this is asked after start().
    if (QNetworkInformation::instance())
        GTEST_SKIP() << "this machine has a network information backend";

    EXPECT_EQ(watcher.call(), NetworkKind::unknown);
    const QStringList lines = log.lines();
    EXPECT_EQ(lines.filter(QStringLiteral("[warn] [connectivity] NetworkManager is not on the system bus, so "
                                          "connectivity-change hints are unavailable; the link kind stays UNKNOWN "
                                          "(metered-link guards apply) ("))
                  .size(),
              1);
}

}  // namespace
