#include "app_library_loader.h"
#include "host_main_window.h"
#include "main/app_root_view.h"
#include "platform/channel_names.h"
#include "platform/local_method_channel_messenger.h"
#include "support/fake_secure_store.h"
#include "support/task_runner.h"

#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>

namespace {

using TestSupport::waitUntil;

// Returns null when the window has no alert of that name, which the tests use as proof that none
// was shown.
QMessageBox* findAlert(QWidget* window, const QString& name)
{
    return window->findChild<QMessageBox*>(name);
}

class HostWindowTest : public ::testing::Test {
protected:
    // The windows are locals of the test bodies and are gone by now, along with their child
    // alerts. This closes any message box that is still open, so it cannot reach the next test.
    void TearDown() override
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget))
                box->close();
        }
    }

    // Belongs to the fixture, so it outlives the windows that keep a pointer to it during a test.
    LocalMethodChannelMessenger messenger;
};

TEST_F(HostWindowTest, LoadsTheApplicationLibraryAndKeepsTheWindowGeometry)
{
    HostMainWindow window(&messenger);
    // Set before the install, so that a resize caused by the new central widget would show. The
    // value is read back because a window may adjust what it is given.
    window.setGeometry(40, 50, 900, 600);
    const QRect before = window.geometry();
    AppLibraryLoader loader;
    QString failure;
    // `attach` reports a problem as text and returns an empty string on success.
    window.installApplication([&] { failure = loader.attach(QStringLiteral(QUORBEL_APP_LIBRARY_PATH), &window, &messenger); });
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(window.geometry(), before);

    auto* view = window.centralWidget();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->objectName(), QStringLiteral("app-root-view"));
    // The value includes the alpha byte, so the background must be opaque as well as the right
    // colour.
    EXPECT_EQ(view->palette().color(QPalette::Window).rgba(), 0xFF121212u);
}

TEST_F(HostWindowTest, LaunchChannelCallsEndAsNotImplemented)
{
    HostMainWindow window(&messenger);
    AppLibraryLoader loader;
    window.installApplication([&] { loader.attach(QStringLiteral(QUORBEL_APP_LIBRARY_PATH), &window, &messenger); });

    for (const char* method : {"getLaunchHost", "getLaunchJoinSecret", "getLaunchTipsEnabled", "getLaunchFlags"}) {
        // An empty optional means no reply yet, which keeps a call that never ends apart from one
        // that ends as not implemented.
        std::optional<MethodCallResult> reply;
        messenger.invokeMethod(QString::fromLatin1(ChannelNames::kLaunch), QString::fromLatin1(method), {},
                               [&](MethodCallResult result) { reply = result; });
        ASSERT_TRUE(waitUntil([&] { return reply.has_value(); })) << method;
        EXPECT_TRUE(reply->isNotImplemented()) << method;
    }
}

// The application reads the vault while it starts, so the host answers it first.
TEST_F(HostWindowTest, TokenVaultIsAnsweredFromTheSecretStoreBeforeTheApplicationRuns)
{
    FakeSecureStore secrets;
    secrets.items.insert(FakeSecureStore::key(SecureItems::kRefreshToken), "saved-token");
    HostMainWindow window(&messenger, &secrets);
    std::optional<MethodCallResult> reply;
    // The read is sent from inside the install callback. It succeeds only if the window has
    // registered the vault on the channel before it runs that callback.
    window.installApplication([&] {
        messenger.invokeMethod(QString::fromLatin1(ChannelNames::kTokenVault), QStringLiteral("read"), {},
                               [&](MethodCallResult result) { reply = result; });
    });
    ASSERT_TRUE(waitUntil([&] { return reply.has_value(); }));
    ASSERT_TRUE(reply->isSuccess());
    EXPECT_EQ(reply->value.toString(), QStringLiteral("saved-token"));
}

TEST_F(HostWindowTest, FeedbackAlertUnlessTheApplicationAnswersTrue)
{
    struct Case {
        const char* name;
        std::optional<MethodCallResult> answer;  // none: no handler installed
        bool alert;
    };
    // Only a successful reply holding the boolean true counts as handled. The text "true" is a
    // success too, but it still leads to the alert.
    const Case cases[] = {
        {"no handler", std::nullopt, true},
        {"false", MethodCallResult::success(false), true},
        {"text", MethodCallResult::success(QStringLiteral("true")), true},
        {"error", MethodCallResult::error(QStringLiteral("no_navigator")), true},
        {"true", MethodCallResult::success(true), false},
    };
    for (const Case& c : cases) {
        // Every case gets its own messenger, so a handler from an earlier case cannot answer for
        // "no handler".
        LocalMethodChannelMessenger channels;
        HostMainWindow window(&channels);
        // An empty callback is enough for the window to treat the application as installed and ask
        // it over the channel.
        window.installApplication([] {});
        int calls = 0;
        if (c.answer) {
            channels.setMethodCallHandler(QString::fromLatin1(ChannelNames::kAppMenu),
                                          [&](const QString& method, const QVariant&, MethodChannelMessenger::Reply reply) {
                                              EXPECT_EQ(method, QStringLiteral("sendFeedback"));
                                              ++calls;
                                              reply(*c.answer);
                                          });
        }
        window.sendFeedback();
        if (c.alert) {
            ASSERT_TRUE(waitUntil([&] { return findAlert(&window, HostMainWindow::kFeedbackAlertName) != nullptr; }))
                << c.name;
            QMessageBox* alert = findAlert(&window, HostMainWindow::kFeedbackAlertName);
            EXPECT_EQ(alert->text(), QStringLiteral("Send feedback"));
            EXPECT_EQ(alert->informativeText(),
                      QStringLiteral("The feedback box couldn't open. Open Settings in Quorbel and use Send feedback there."));
            alert->close();
        } else {
            ASSERT_TRUE(waitUntil([&] { return calls == 1; })) << c.name;
            // An absence cannot be waited for. Once the handler has replied, ten rounds of event
            // processing give a late alert the chance to appear.
            for (int i = 0; i < 10; ++i)
                QCoreApplication::processEvents();
            EXPECT_EQ(findAlert(&window, HostMainWindow::kFeedbackAlertName), nullptr) << c.name;
        }
    }
}

TEST_F(HostWindowTest, FeedbackBeforeTheApplicationIsInstalledShowsTheAlert)
{
    HostMainWindow window(&messenger);
    window.sendFeedback();
    // Without an installed application there is no one to ask, so the alert must be there as soon
    // as the call returns.
    EXPECT_NE(findAlert(&window, HostMainWindow::kFeedbackAlertName), nullptr);
}

TEST_F(HostWindowTest, SupportPageThatCannotOpenShowsItsAddress)
{
    HostMainWindow window(&messenger);
    QUrl opened;
    // Takes the place of the system's browser launch: it records the address and reports failure
    // by returning false.
    window.setUrlOpener([&](const QUrl& url) {
        opened = url;
        return false;
    });
    window.openSupport();
    EXPECT_TRUE(opened.toString().endsWith(QStringLiteral("/support")));
    EXPECT_EQ(opened.scheme(), QStringLiteral("https"));
    QMessageBox* alert = findAlert(&window, HostMainWindow::kSupportAlertName);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("Help and support"));
    // The expected text is built from the address that was actually tried, so the alert must show
    // that same one.
    EXPECT_EQ(alert->informativeText(),
              QStringLiteral("The support page couldn't open. Copy this link into your browser.\n") + opened.toString());
}

TEST_F(HostWindowTest, SupportPageThatOpensShowsNoAlert)
{
    HostMainWindow window(&messenger);
    // Returning true reports that the page opened, and that alone must keep the alert away.
    window.setUrlOpener([](const QUrl&) { return true; });
    window.openSupport();
    EXPECT_EQ(findAlert(&window, HostMainWindow::kSupportAlertName), nullptr);
}

}  // namespace
