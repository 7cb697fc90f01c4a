/*
 * Tests the reading of an on/off flag from the launch channel. A local messenger answers with the
 * row's result, or has no handler at all, and the reader's optional flag is compared with the
 * expected one. Where a handler exists, the test also checks that the one expected method was
 * asked for.
 */
#include "services/launch/launch_tips_enabled.h"

#include "platform/channel_names.h"
#include "platform/local_method_channel_messenger.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

namespace {

struct LaunchAnswer {
    const char* name;
    std::optional<MethodCallResult> answer;  // none: no handler on the channel
    std::optional<bool> expected;
};

class LaunchTipsEnabled : public ::testing::TestWithParam<LaunchAnswer> {};

TEST_P(LaunchTipsEnabled, OnlyAFlagCounts)
{
    LocalMethodChannelMessenger messenger;
    const QString channel = QString::fromLatin1(ChannelNames::kLaunch);
    QStringList asked;
    if (const std::optional<MethodCallResult> answer = GetParam().answer) {
        // The answer is captured by value and `asked` by reference, so the test can look at the
        // recorded calls once the run is over.
        messenger.setMethodCallHandler(channel, [&asked, answer](const QString& method, const QVariant&, MethodChannelMessenger::Reply reply) {
            asked << method;
            reply(*answer);
        });
    }
    EXPECT_EQ(TestSupport::run(readLaunchTipsEnabled(MethodChannel(channel, &messenger))), GetParam().expected);
    // Without a handler nothing is there to record the call, so the method name can be checked
    // only for the other rows.
    if (GetParam().answer) {
        EXPECT_EQ(asked, QStringList{QStringLiteral("getLaunchTipsEnabled")});
    }
}

// A flag of false has to stay apart from no value: "off" expects false, while the text "true", an
// empty success and an error expect nullopt.
INSTANTIATE_TEST_SUITE_P(
    Answers, LaunchTipsEnabled,
    ::testing::Values(LaunchAnswer{"off", MethodCallResult::success(false), false},
                      LaunchAnswer{"on", MethodCallResult::success(true), true},
                      LaunchAnswer{"text", MethodCallResult::success(QStringLiteral("true")), std::nullopt},
                      LaunchAnswer{"nothing", MethodCallResult::success(), std::nullopt},
                      LaunchAnswer{"platform_error", MethodCallResult::error(QStringLiteral("boom")), std::nullopt},
                      LaunchAnswer{"no_handler", std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
