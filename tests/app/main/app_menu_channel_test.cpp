#include "main/app_menu_channel.h"

#include "platform/channel_names.h"
#include "platform/local_method_channel_messenger.h"
#include "platform/method_channel.h"
#include "support/support_fixture.h"
#include "support/task_runner.h"
#include "widgets/overlay/overlay_dialog.h"
#include "widgets/support/feedback_row.h"

#include <QPushButton>

namespace {

using TestSupport::waitUntil;

class AppMenuChannelTest : public SupportFixture {
protected:
    std::optional<MethodCallResult> callSendFeedback()
    {
        std::optional<MethodCallResult> answer;
        messenger.invokeMethod(QString::fromLatin1(ChannelNames::kAppMenu), QStringLiteral("sendFeedback"), {},
                               [&](MethodCallResult result) { answer = std::move(result); });
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }));
        return answer;
    }

    LocalMethodChannelMessenger messenger;
    MethodChannel channel{QString::fromLatin1(ChannelNames::kAppMenu), &messenger};
};

TEST_F(AppMenuChannelTest, SendFeedbackOpensTheDialogWithANoteWithoutReference)
{
    AppMenuChannel::installAppMenuHandler(channel, overlay, *services);

    const auto answer = callSendFeedback();
    ASSERT_TRUE(answer && answer->isSuccess());
    EXPECT_EQ(answer->value, QVariant(true));
    OverlayDialog* dialog = overlay->topDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), QStringLiteral("app-menu-feedback-dialog"));
    auto* row = dialog->findChild<FeedbackRow*>();
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(dialog->findChild<QWidget*>(FeedbackRow::kAttachKey)->isHidden());
    dialog->findChild<QPushButton*>(QStringLiteral("app-menu-feedback-close"))->click();
    EXPECT_EQ(overlay->topDialog(), nullptr);
}

TEST_F(AppMenuChannelTest, WithoutAPageTheHostHearsFalse)
{
    AppMenuChannel::installAppMenuHandler(channel, nullptr, *services);

    const auto answer = callSendFeedback();
    ASSERT_TRUE(answer && answer->isSuccess());
    EXPECT_EQ(answer->value, QVariant(false));
}

}  // namespace
