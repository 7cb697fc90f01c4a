/*
 * Checks the banner that tells a user about a sign-out they did not ask for, using a test account
 * store and a real root view with its overlay host. The store records the reason, the notice turns
 * it into a banner, and the banner's buttons clear the record and may open the sign-in page. The
 * record changes at once but the banner comes and goes later, so tests read the store directly and
 * wait for the banner.
 */
#include "widgets/account/signed_out_notice.h"

#include "constants/build_settings.h"
#include "main/app_root_view.h"
#include "platform/virtual_clock.h"
#include "support/task_runner.h"
#include "support/test_account_store.h"
#include "widgets/account/account_gate_page.h"
#include "widgets/overlay/overlay_host.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class SignedOutNoticeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root.resize(1280, 800);
        root.show();
    }

    [[nodiscard]] QWidget* banner() const
    {
        // The overlay host may be showing some other banner, so the object name decides; a foreign
        // banner counts as none.
        QWidget* shown = root.overlayHost()->currentBanner();
        return shown && shown->objectName() == SignedOutNotice::kKey ? shown : nullptr;
    }
    [[nodiscard]] QString bannerText() const
    {
        QWidget* shown = banner();
        // Read from the accessible name, so the tests cover what a screen reader gets. No banner
        // gives an empty string, which matches none of the expected sentences and so can be
        // polled.
        return shown ? shown->accessibleName() : QString();
    }
    void press(const QString& key)
    {
        QWidget* shown = banner();
        // A failed assertion leaves only this helper, not the calling test, and works here because
        // the function returns void.
        ASSERT_NE(shown, nullptr);
        auto* button = shown->findChild<QPushButton*>(key);
        ASSERT_NE(button, nullptr) << key.toStdString();
        button->click();
    }
    VirtualClock clock;
    // Declared after the clock it is given, so it is built later and destroyed earlier.
    AppRootView root{nullptr, clock};
    TestAccountStore account;
    int pushes = 0;
    // Turns null by itself when the page is deleted, so it never dangles.
    QPointer<QWidget> pushed;
};

TEST_F(SignedOutNoticeTest, EachReasonHasItsOwnSentence)
{
    const std::pair<SignOutReason, QString> cases[] = {
        {SignOutReason::expired, QStringLiteral("Your sign-in expired. You're signed out on this device.")},
        {SignOutReason::accountDeleted, QStringLiteral("Your account was deleted. You're signed out on this device.")},
        {SignOutReason::accountSuspended,
         QStringLiteral("Your account is suspended and you're signed out on this device. Email ")
             + QString::fromUtf8(BuildSettings::kSupportEmail) + QStringLiteral(" for help.")},
        {SignOutReason::signedOutOnComputer, QStringLiteral("This computer was signed out of your account.")},
    };
    for (const auto& [reason, text] : cases)
        EXPECT_EQ(SignedOutNotice::textFor(reason), text) << signOutReasonName(reason).toStdString();
}

TEST_F(SignedOutNoticeTest, ANoticeRecordedBeforeTheNoticeExistsShowsAndANewReasonSwapsTheText)
{
    account.signIn(QStringLiteral("user-1"));
    // The reason is in the store before the notice is built, so the notice has to read the current
    // state and not just wait for a change.
    account.signOutInvoluntarily(SignOutReason::expired);
    SignedOutNotice notice(&account, *root.overlayHost(), {});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return banner() != nullptr; }));
    EXPECT_EQ(bannerText(), SignedOutNotice::textFor(SignOutReason::expired));

    account.signIn(QStringLiteral("user-1"));
    account.signOutInvoluntarily(SignOutReason::accountDeleted);
    // Waits for the text, not for a banner: the old one may still be up, and its presence would
    // prove nothing.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return bannerText() == SignedOutNotice::textFor(SignOutReason::accountDeleted); }));
    EXPECT_EQ(root.overlayHost()->findChildren<QWidget*>(SignedOutNotice::kKey).size(), 1) << "one banner at most";

    press(SignedOutNotice::kDismissKey);
    EXPECT_EQ(account.signOutNotice(), std::nullopt);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return banner() == nullptr; }));
}

TEST_F(SignedOutNoticeTest, SignInDismissesAndOpensTheGateOnlyWhileSignedOut)
{
    SignedOutNotice notice(&account, *root.overlayHost(), [this](QWidget* page) {
        ++pushes;
        pushed = page;
        root.pushPage(page);
    });

    account.signIn(QStringLiteral("user-1"));
    account.signOutInvoluntarily(SignOutReason::expired);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return banner() != nullptr; }));
    press(SignedOutNotice::kSignInKey);
    EXPECT_EQ(account.signOutNotice(), std::nullopt);
    ASSERT_EQ(pushes, 1);
    // Null if the page is of another type or already gone, so the next assertion covers both.
    auto* gate = qobject_cast<AccountGatePage*>(pushed.data());
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->findChild<QLabel*>(AccountGatePage::kTitleKey)->text(), QStringLiteral("Sign in"));
    // Reached from the banner, the gate offers no guest choice.
    EXPECT_EQ(gate->findChild<QPushButton*>(AccountGatePage::kGuestKey), nullptr);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return banner() == nullptr; }));
    // Removes the first gate, so the second half starts without an open page.
    delete pushed.data();

    // Signing in again does not clear the recorded reason, so the banner still appears. Pressing
    // its button then must not open a gate for a user who is already signed in, and the count
    // stays at 1.
    account.signOutInvoluntarily(SignOutReason::accountSuspended);
    account.signIn(QStringLiteral("user-1"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return banner() != nullptr; }));
    press(SignedOutNotice::kSignInKey);
    EXPECT_EQ(pushes, 1) << "signed in again meanwhile: the press only dismisses";
    ASSERT_TRUE(TestSupport::waitUntil([&] { return banner() == nullptr; }));
}

}  // namespace
