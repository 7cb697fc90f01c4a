/*
 * Runs the whole start-up and plays the host by sending menu calls through the app's messenger at
 * two moments: once the support services are published, and while start-up is held at a launch
 * call. The same call opens the dialog in the first case and is refused with false in the second.
 * Whether the provider registry holds SupportServices shows how far start-up has come.
 */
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

#include <vector>

#include <gtest/gtest.h>

namespace {

using TestSupport::waitUntil;

// The whole start-up, as the host program runs it, answers the host's
// "Send feedback" menu item once its services are up.
TEST(AppStartupMenu, TheHostsFeedbackItemOpensTheDialogOverTheRunningApp)
{
    StartedApp app;
    ASSERT_TRUE(app.start());
    // Before the services are published the menu item would be answered with false, so the call
    // has to wait for them.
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

// The menu is answered from the very start: while start-up still waits for
// its first answer (here a launch call the host holds), "Send feedback" hears
// false and an unknown method is named.
TEST(AppStartupMenu, TheMenuIsAnsweredWhileStartUpWaitsForItsFirstAnswer)
{
    // This flag and the list of held replies are declared before the app, so they outlive the
    // handler that refers to them.
    bool holdLaunchCalls = true;
    std::vector<MethodChannelMessenger::Reply> heldLaunchCalls;
    StartedApp app;
    // Installed before the start, so that the first launch call is already caught.
    app.messenger.setMethodCallHandler(QString::fromLatin1(ChannelNames::kLaunch),
                                       [&](const QString&, const QVariant&, MethodChannelMessenger::Reply reply) {
                                           // Keeping the reply without calling it leaves the asker
                                           // waiting, which holds start-up at this point.
                                           if (holdLaunchCalls)
                                               heldLaunchCalls.push_back(std::move(reply));
                                           else
                                               reply(MethodCallResult::notImplemented());
                                       });
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(waitUntil([&] { return !heldLaunchCalls.empty(); }));

    const auto call = [&](const char* method) {
        std::optional<MethodCallResult> answer;
        app.messenger.invokeMethod(QString::fromLatin1(ChannelNames::kAppMenu), QString::fromLatin1(method), {},
                                   [&](MethodCallResult result) { answer = std::move(result); });
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); })) << method;
        // A missing reply becomes an error result, so the checks below fail instead of reading an
        // empty optional.
        return answer.value_or(MethodCallResult::error(QStringLiteral("no answer")));
    };
    const MethodCallResult feedback = call("sendFeedback");
    ASSERT_TRUE(feedback.isSuccess());
    EXPECT_EQ(feedback.value, QVariant(false));
    const MethodCallResult unknown = call("quit");
    EXPECT_TRUE(unknown.isNotImplemented());
    EXPECT_EQ(unknown.errorMessage, QStringLiteral("app_menu: unknown method quit"));
    EXPECT_EQ(app.startup->providers().find<SupportServices>(), nullptr) << "start-up is still at its first wait";

    // Cleared before the held replies go out, because an answer may lead to further launch calls.
    // With the flag still set, those would be added to the list while the loop walks it, and would
    // stay unanswered.
    holdLaunchCalls = false;
    for (MethodChannelMessenger::Reply& reply : heldLaunchCalls)
        reply(MethodCallResult::notImplemented());
    // Start-up goes on once it is answered, so the false above came from the moment of asking and
    // not from a start that had failed.
    EXPECT_TRUE(waitUntil([&] { return app.startup->providers().find<SupportServices>() != nullptr; }, 20000));
}

}  // namespace
