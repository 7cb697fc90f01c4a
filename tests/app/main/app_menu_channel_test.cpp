/*
 * Checks the handler that AppMenuChannel installs for the host's menu calls. The fixture joins a
 * MethodChannel to an in-process messenger, so its call method can play the host: it invokes a
 * method by name and waits for the reply. The tests cover three answers: true with the dialog
 * open, false when the overlay or the services are missing, and not implemented with the method
 * named.
 */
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
    std::optional<MethodCallResult> call(const QString& method)
    {
        // The callback writes into this local, so the function waits for the reply before it
        // returns. If none comes, the result is empty, which is why the tests assert on it before
        // reading it.
        std::optional<MethodCallResult> answer;
        messenger.invokeMethod(QString::fromLatin1(ChannelNames::kAppMenu), method, {},
                               [&](MethodCallResult result) { answer = std::move(result); });
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }));
        return answer;
    }
    std::optional<MethodCallResult> callSendFeedback() { return call(QStringLiteral("sendFeedback")); }
    // Hands over a getter instead of a pointer, so the services are looked up when it is called.
    std::function<SupportServices*()> published()
    {
        return [this] { return services.get(); };
    }

    // Declared before the channel, which keeps its address: members are destroyed in reverse
    // order, so the messenger outlives the channel.
    LocalMethodChannelMessenger messenger;
    MethodChannel channel{QString::fromLatin1(ChannelNames::kAppMenu), &messenger};
};

TEST_F(AppMenuChannelTest, SendFeedbackOpensTheDialogWithANoteWithoutReference)
{
    AppMenuChannel::installAppMenuHandler(channel, overlay, published());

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
    struct Case {
        const char* name;
        bool page;
        bool servicesUp;
    };
    // Each row takes away just one of the two needs, so either lack alone must give false.
    for (const Case& row : {Case{"no_page", false, true}, Case{"services_not_up_yet", true, false}}) {
        SCOPED_TRACE(row.name);
        const std::function<SupportServices*()> notYet = [] { return static_cast<SupportServices*>(nullptr); };
        AppMenuChannel::installAppMenuHandler(channel, row.page ? overlay : nullptr, row.servicesUp ? published() : notYet);

        const auto answer = callSendFeedback();
        ASSERT_TRUE(answer && answer->isSuccess());
        // The call itself still succeeds; false is its answer, not an error.
        EXPECT_EQ(answer->value, QVariant(false));
        EXPECT_EQ(overlay->topDialog(), nullptr);
    }
}

TEST_F(AppMenuChannelTest, AnUnknownMethodIsNotImplementedAndNamed)
{
    AppMenuChannel::installAppMenuHandler(channel, overlay, published());

    const auto answer = call(QStringLiteral("openPreferences"));
    ASSERT_TRUE(answer && answer->isNotImplemented());
    EXPECT_EQ(answer->errorMessage, QStringLiteral("app_menu: unknown method openPreferences"));
    EXPECT_EQ(overlay->topDialog(), nullptr);
}

}  // namespace
