/*
 * Tests how launch values are read over a method channel and how a launch host is saved as the
 * engine address. LaunchChannel plays the platform side: it answers from a table and records the
 * methods it was asked for. The parameterized test puts the same answers to both text readers, and
 * the last test runs the saving step against an in-memory store and looks at what was written.
 */
#include "services/launch/launch_host.h"

#include "platform/channel_names.h"
#include "platform/local_method_channel_messenger.h"
#include "support/memory_preference_store.h"
#include "support/task_runner.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

const QString kServerAddressKey = QStringLiteral("quorbel_server_address");

// A launch channel that answers each method from a table; without answers
// the channel has no handler at all.
struct LaunchChannel {
    // The handler keeps `this` to record calls, and channel() hands out the messenger's address,
    // so the object has to stay in place and outlive the calls made through it. The table is
    // copied into the handler because the constructor's parameter is gone by the time a call
    // arrives.
    explicit LaunchChannel(std::optional<QMap<QString, MethodCallResult>> answers)
    {
        if (!answers)
            return;
        messenger.setMethodCallHandler(name, [this, answers = *answers](const QString& method, const QVariant&,
                                                                        MethodChannelMessenger::Reply reply) {
            asked << method;
            // A method that is missing from the table is still recorded in `asked` before it gets
            // the not-implemented reply, so a wrong method name shows up there.
            reply(answers.value(method, MethodCallResult::notImplemented()));
        });
    }
    [[nodiscard]] MethodChannel channel() { return MethodChannel(name, &messenger); }

    const QString name = QString::fromLatin1(ChannelNames::kLaunch);
    LocalMethodChannelMessenger messenger;
    QStringList asked;
};

struct TextAnswer {
    const char* name;
    std::optional<MethodCallResult> answer;  // none: no handler on the channel
    std::optional<QString> expected;
};

class LaunchTextReaders : public ::testing::TestWithParam<TextAnswer> {};

TEST_P(LaunchTextReaders, OnlyTextThatIsNotBlankCountsAndIsTrimmed)
{
    struct Reader {
        const char* method;
        QCoro::Task<std::optional<QString>> (*read)(MethodChannel);
    };
    // Both readers share one signature, so a plain function pointer lets a single body hold them
    // to the same rules.
    for (const Reader& reader : {Reader{"getLaunchHost", &readLaunchHost}, Reader{"getLaunchJoinSecret", &readLaunchJoinSecret}}) {
        SCOPED_TRACE(reader.method);
        std::optional<QMap<QString, MethodCallResult>> answers;
        // The answer is filed under this reader's own method name. A row without an answer leaves
        // `answers` unset, and then no handler is registered.
        if (GetParam().answer)
            answers = QMap<QString, MethodCallResult>{{QString::fromLatin1(reader.method), *GetParam().answer}};
        LaunchChannel launch(answers);
        EXPECT_EQ(TestSupport::run(reader.read(launch.channel())), GetParam().expected);
        // The full list is compared, so a second call or another method name fails too. Without a
        // handler nothing can be recorded, hence the empty list.
        EXPECT_EQ(launch.asked, GetParam().answer ? QStringList{QString::fromLatin1(reader.method)} : QStringList{});
    }
}

// Blanks around the text are cut off, and text of blanks alone counts as none. The number 6789 is
// not turned into text, and a platform error or an absent handler gives no value instead of a
// failure.
INSTANTIATE_TEST_SUITE_P(
    Answers, LaunchTextReaders,
    ::testing::Values(TextAnswer{"text", MethodCallResult::success(QStringLiteral(" 10.0.0.5:6789 ")), QStringLiteral("10.0.0.5:6789")},
                      TextAnswer{"blank", MethodCallResult::success(QStringLiteral("  ")), std::nullopt},
                      TextAnswer{"not_text", MethodCallResult::success(6789), std::nullopt},
                      TextAnswer{"nothing", MethodCallResult::success(), std::nullopt},
                      TextAnswer{"platform_error", MethodCallResult::error(QStringLiteral("boom")), std::nullopt},
                      TextAnswer{"no_handler", std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ApplyLaunchHost, SavesATrimmedLaunchHostAsTheEngineAddressAndNothingWithout)
{
    const auto preferences = std::make_shared<MemoryPreferenceStore>();
    LaunchChannel silent(std::nullopt);
    EXPECT_EQ(TestSupport::run(applyLaunchHostIfPresent(silent.channel(), preferences)), std::nullopt);
    // This has to be checked before the second half, which writes to the same store.
    EXPECT_TRUE(preferences->writtenKeys().isEmpty());

    LaunchChannel launcher(QMap<QString, MethodCallResult>{
        {QStringLiteral("getLaunchHost"), MethodCallResult::success(QStringLiteral(" 10.0.0.5:6789 "))}});
    // The trimmed address is expected both as the result and under the stored key, so the blanks
    // may not reach the store either.
    EXPECT_EQ(TestSupport::run(applyLaunchHostIfPresent(launcher.channel(), preferences)), QStringLiteral("10.0.0.5:6789"));
    EXPECT_EQ(preferences->getString(kServerAddressKey), QStringLiteral("10.0.0.5:6789"));
}

}  // namespace
