/*
 * Checks how AppLifecycle turns Qt application states and sleep notices into its own states. One
 * test drives a local object directly and records what it emits; the other takes the shared
 * instance and raises the signal of the running QGuiApplication.
 */
#include "platform/app_lifecycle.h"

#include <QGuiApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>

namespace {

struct StateCase {
    const char* name;
    Qt::ApplicationState applicationState;
    AppLifecycleState expected;
};

TEST(AppLifecycle, FollowsTheApplicationStateAndWakingFromSleep)
{
    AppLifecycle lifecycle;
    std::vector<AppLifecycleState> seen;
    QObject::connect(&lifecycle, &AppLifecycle::stateChanged, [&](AppLifecycleState state) { seen.push_back(state); });

    const StateCase cases[] = {
        {"active", Qt::ApplicationActive, AppLifecycleState::resumed},
        {"inactive", Qt::ApplicationInactive, AppLifecycleState::inactive},
        {"hidden", Qt::ApplicationHidden, AppLifecycleState::hidden},
        {"suspended", Qt::ApplicationSuspended, AppLifecycleState::paused},
    };
    for (const StateCase& row : cases) {
        SCOPED_TRACE(row.name);
        seen.clear();
        lifecycle.applyApplicationState(row.applicationState);
        EXPECT_EQ(seen, std::vector<AppLifecycleState>{row.expected});
    }

    // The argument is true before sleep and false on waking. The last state applied above was
    // suspended, so the resumed seen here can come only from the waking call.
    seen.clear();
    lifecycle.onPrepareForSleep(true);
    EXPECT_TRUE(seen.empty()) << "going to sleep changes nothing";
    lifecycle.onPrepareForSleep(false);
    EXPECT_EQ(seen, std::vector<AppLifecycleState>{AppLifecycleState::resumed});
}

TEST(AppLifecycle, TheProcessWideSourceFollowsTheApplicationWithOrWithoutASystemBus)
{
    AppLifecycle* const lifecycle = AppLifecycle::instance();
    ASSERT_NE(lifecycle, nullptr) << "the tests run a graphical application";
    EXPECT_EQ(AppLifecycle::instance(), lifecycle);
    QSignalSpy changed(lifecycle, &AppLifecycle::stateChanged);
    // Emitting the application's own signal by hand stands in for a real state change, and the spy
    // must see it passed on once.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    ASSERT_EQ(changed.count(), 1);
}

}  // namespace
