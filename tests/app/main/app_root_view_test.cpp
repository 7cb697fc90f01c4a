#include "main/app_root_view.h"

#include "support/task_runner.h"
#include "widgets/root/alpha_migration_notice.h"
#include "widgets/root/orientation_policy.h"

#include <QStackedWidget>

#include <gtest/gtest.h>

namespace {

// The pages sit inside the alpha migration notice inside the orientation
// policy, which classifies the window as it is resized.
TEST(AppRootView, ThePagesSitInsideTheRootNoticesAndThePolicyFollowsTheWindowsSize)
{
    AppRootView root;
    root.resize(1280, 800);
    root.show();

    auto* policy = root.findChild<OrientationPolicy*>();
    ASSERT_NE(policy, nullptr);
    auto* notice = qobject_cast<AlphaMigrationNotice*>(root.pageStack()->parentWidget());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->parentWidget(), policy);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return root.pageStack()->size() == root.size(); }))
        << "the wrappers take no room of their own";
    EXPECT_TRUE(TestSupport::waitUntil([&] { return policy->appliedClass() == OrientationDeviceClass::tablet; }));

    root.resize(900, 500);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return policy->appliedClass() == OrientationDeviceClass::phone; }));
}

}  // namespace
