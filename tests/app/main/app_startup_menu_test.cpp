#include "app/main/started_app.h"
#include "main/app_startup.h"

#include "main/app_root_view.h"
#include "platform/channel_names.h"
#include "platform/local_method_channel_messenger.h"
#include "services/support/support_services.h"
#include "support/task_runner.h"
#include "utils/provider_registry.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/overlay/overlay_host.h"

#include <QMainWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using TestSupport::waitUntil;

// The whole start-up, as the host program runs it, answers the host's
// "Send feedback" menu item once its services are up.
TEST(AppStartupMenu, TheHostsFeedbackItemOpensTheDialogOverTheRunningApp)
{
    StartedApp app;
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(waitUntil([&] { return app.startup->providers().find<SupportServices>() != nullptr; }, 20000));

    std::optional<MethodCallResult> answer;
    app.messenger.invokeMethod(QString::fromLatin1(ChannelNames::kAppMenu), QStringLiteral("sendFeedback"), {},
                               [&](MethodCallResult result) { answer = std::move(result); });
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(answer->isSuccess());
    EXPECT_EQ(answer->value, QVariant(true));
    const OverlayHost* overlay = app.window.findChild<AppRootView*>()->overlayHost();
    ASSERT_NE(overlay->topDialog(), nullptr);
    EXPECT_EQ(overlay->topDialog()->objectName(), QStringLiteral("app-menu-feedback-dialog"));
}

}  // namespace
