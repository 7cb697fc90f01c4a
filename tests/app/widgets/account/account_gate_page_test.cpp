/*
 * Drives the sign-in page through its widgets, against a real account store whose cloud, vault and
 * preferences are test doubles. A test prepares the doubles, loads the store, builds the page and
 * then finds fields and buttons by their keys. Page actions run as coroutines, so a test waits
 * until the page is no longer busy before it looks at the outcome. The onDone callback is how the
 * page reports that the user may go on, and the tests count its calls.
 */
#include "widgets/account/account_gate_page.h"

#include "generated/product_copy.h"
#include "services/accounts/google_sign_in_adapter.h"
#include "services/accounts/token_vault_error.h"
#include "support/account_store_rig.h"
#include "support/app_log_capture.h"
#include "support/task_runner.h"
#include "widgets/account/vault_unreadable_banner.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// A Google sign-in whose availability a test sets; it never yields a token.
class TokenlessGoogle final : public GoogleSignInAdapter {
public:
    explicit TokenlessGoogle(bool available) : _available(available) {}
    [[nodiscard]] bool isAvailable() const override { return _available; }
    QCoro::Task<std::optional<QString>> attemptSilentIdToken() override
    {
        ++silentAttempts;
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> obtainIdToken() override { co_return std::nullopt; }
    void clearCredentialState() override {}

    // Lets a test see that the page made the silent attempt, which leaves no other trace when it
    // yields nothing.
    int silentAttempts = 0;

private:
    bool _available;
};

class AccountGatePageTest : public ::testing::Test {
protected:
    // Records a failure for an absent widget but still returns null, so the test goes on; press
    // checks for null itself.
    template <typename T>
    T* find(const AccountGatePage& page, const QString& key)
    {
        T* found = page.findChild<T*>(key);
        EXPECT_NE(found, nullptr) << key.toStdString();
        return found;
    }
    // click() does nothing on a disabled button, so without the check a test would only fail
    // later, at a wait. An ASSERT here leaves this function and not the calling test.
    static void press(QPushButton* button)
    {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        button->click();
    }

    // Declared before the rig, so it is built first and destroyed last.
    AppLogCapture log;
    TestSupport::AccountStoreRig rig;
    int dones = 0;
    // The callback holds a pointer to the fixture, which outlives the pages made inside the test
    // bodies.
    AccountGatePage::Options counting()
    {
        AccountGatePage::Options options;
        options.onDone = [this] { ++dones; };
        return options;
    }
};

TEST_F(AccountGatePageTest, TheEmailCodeStepsSendNothingWithoutAnAddressAndChangeEmailStartsOver)
{
    rig.load();
    TokenlessGoogle google(true);
    AccountGatePage page(rig.store, &google, counting());
    page.show();

    // The address is checked before anything is sent, so the error is there at once and no waiting
    // is needed.
    press(find<QPushButton>(page, AccountGatePage::kSendCodeKey));
    EXPECT_EQ(page.error(), QStringLiteral("Enter your email address."));
    EXPECT_FALSE(page.isBusy());
    EXPECT_EQ(rig.cloud.requestsTo("/v1/otp/request"), 0);

    // The spaces around the address are dropped, as the message about the sent code shows further
    // down.
    find<QLineEdit>(page, AccountGatePage::kEmailFieldKey)->setText(QStringLiteral("  dj@example.com "));
    press(find<QPushButton>(page, AccountGatePage::kSendCodeKey));
    // Waits for the step as well as for the end of the work, as an idle page might still be on the
    // chooser.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page.step() == AccountGatePage::Step::code && !page.isBusy(); }));
    EXPECT_EQ(rig.cloud.requestsTo("/v1/otp/request"), 1);
    EXPECT_EQ(page.error(), std::nullopt);
    auto* message = find<QLabel>(page, AccountGatePage::kCodeMessageKey);
    EXPECT_EQ(message->text(), ProductCopy::accountCodeSent(QStringLiteral("dj@example.com")));

    auto* code = find<QLineEdit>(page, AccountGatePage::kCodeFieldKey);
    code->setText(QStringLiteral("12"));
    press(find<QPushButton>(page, AccountGatePage::kVerifyKey));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page.isBusy() && page.error().has_value(); }))
        << "the cloud's default answer is no session";
    EXPECT_EQ(dones, 0);
    EXPECT_EQ(page.step(), AccountGatePage::Step::code) << "a failed sign-in stays on its step";

    // Going back clears the error, the typed code and the message about the sent code. The address
    // is kept, and the hint on the code step still names it.
    press(find<QPushButton>(page, AccountGatePage::kBackKey));
    EXPECT_EQ(page.step(), AccountGatePage::Step::chooser);
    EXPECT_EQ(page.error(), std::nullopt);
    EXPECT_TRUE(code->text().isEmpty());
    EXPECT_EQ(message->text(), ProductCopy::accountCodeEntryHint(QStringLiteral("dj@example.com")))
        << "the sent-code message is gone";
}

TEST_F(AccountGatePageTest, GoogleIsOfferedOnlyByAnAvailableAdapterAndEmailStaysUsable)
{
    rig.load();
    TokenlessGoogle available(true);
    TokenlessGoogle unavailable(false);
    // No adapter at all must look the same as an unavailable one. The list type is spelled out
    // because it cannot be deduced from pointers mixed with nullptr.
    for (GoogleSignInAdapter* google : std::initializer_list<GoogleSignInAdapter*>{&available, &unavailable, nullptr}) {
        const bool offered = google == &available;
        AccountGatePage page(rig.store, google, counting());
        EXPECT_EQ(find<QPushButton>(page, AccountGatePage::kGoogleKey)->isEnabled(), offered);
        // Looked up without find, which would report a failure where the note is rightly absent.
        auto* note = page.findChild<QLabel*>(AccountGatePage::kGoogleNoteKey);
        EXPECT_EQ(note != nullptr, !offered);
        if (note) {
            EXPECT_EQ(note->text(), QStringLiteral("Google sign-in isn't available here. Use your email instead."));
        }
        EXPECT_TRUE(find<QPushButton>(page, AccountGatePage::kSendCodeKey)->isEnabled());
    }
}

TEST_F(AccountGatePageTest, AReturningGoogleUserWithoutASilentTokenSeesThePlainChooser)
{
    // Must come before the load, which is when the store picks up the hint.
    rig.preferences->seed(AccountStore::kProviderHintKey, QStringLiteral("google"));
    rig.load();
    ASSERT_EQ(rig.store.providerHint(), AccountProviderHint::google);
    TokenlessGoogle google(true);
    AccountGatePage page(rig.store, &google, counting());
    // Children of a window that is not shown are never visible, so without this the visibility
    // checks below would pass on their own.
    page.show();

    // Nothing is pressed here: the page makes the silent attempt by itself. The count is part of
    // the condition because the page may also be idle before the attempt begins.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return google.silentAttempts == 1 && !page.isBusy(); }));
    // Finding no token is not an error: the user sees the chooser with no message.
    EXPECT_EQ(page.step(), AccountGatePage::Step::chooser);
    EXPECT_EQ(page.error(), std::nullopt);
    EXPECT_FALSE(find<QProgressBar>(page, AccountGatePage::kBusyKey)->isVisible());
    EXPECT_FALSE(find<QLabel>(page, AccountGatePage::kErrorKey)->isVisible());
    EXPECT_EQ(dones, 0);
}

TEST_F(AccountGatePageTest, TheVaultBannerOffersARetryOnlyWhenItCanHelpAndLeavesOnceTheUserGoesOnAsAGuest)
{
    for (const bool permanent : {false, true}) {
        SCOPED_TRACE(permanent ? "permanent" : "retryable");
        // Each pass needs its own rig, as going on as a guest changes the store for good.
        TestSupport::AccountStoreRig vaultRig;
        vaultRig.preferences->seed(AccountStore::kUserIdKey, QStringLiteral("user-1"));
        // Set before the load, so that the store meets the failure while reading the saved user's
        // tokens.
        vaultRig.vault.readFailure = TokenVaultError(QStringLiteral("read"), QStringLiteral("locked"), permanent);
        vaultRig.load();
        int done = 0;
        AccountGatePage::Options options;
        options.onDone = [&done] { ++done; };
        options.offerGuest = true;
        AccountGatePage page(vaultRig.store, nullptr, options);
        page.show();

        auto* banner = page.findChild<VaultUnreadableBanner*>(VaultUnreadableBanner::kKey);
        ASSERT_NE(banner, nullptr);
        EXPECT_TRUE(banner->isVisible());
        // The retry button exists in both passes and is merely hidden when the failure is
        // permanent, so it can be looked up without a null check.
        EXPECT_EQ(page.findChild<QPushButton*>(VaultUnreadableBanner::kRetryKey)->isVisible(), !permanent);
        const QString message = page.findChild<QLabel*>(VaultUnreadableBanner::kMessageKey)->text();
        EXPECT_EQ(message.endsWith(QStringLiteral("Try again, or sign in again.")), !permanent) << message.toStdString();

        page.findChild<QPushButton*>(VaultUnreadableBanner::kContinueKey)->click();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return done == 1; }));
        EXPECT_EQ(vaultRig.store.status(), AccountStatus::guest);
        EXPECT_TRUE(vaultRig.store.vaultReadFailure().has_value()) << "the store still holds the failure";
        // The failure is still held, so the banner cannot go by that alone; becoming a guest is
        // what hides it.
        EXPECT_FALSE(banner->isVisible());
    }
}

TEST_F(AccountGatePageTest, AFailedGuestIdConversionAfterSignInShowsItsErrorAndIsNotDone)
{
    rig.load();
    // Gives the store a guest to convert, and finishes before the page is built.
    TestSupport::run(rig.store.continueAsGuest());
    AccountGatePage::Options options = counting();
    options.convertGuestOnSignIn = true;
    AccountGatePage page(rig.store, nullptr, options);
    page.show();
    find<QLineEdit>(page, AccountGatePage::kEmailFieldKey)->setText(QStringLiteral("dj@example.com"));
    press(find<QPushButton>(page, AccountGatePage::kSendCodeKey));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page.step() == AccountGatePage::Step::code && !page.isBusy(); }));

    // Both answers are queued before the button is pressed, since one press leads to both
    // requests: the code is accepted, then the conversion fails with a 500.
    rig.cloud.answerNextAt("/v1/otp/verify",
                           {200, TestSupport::accountSessionBody(QStringLiteral("access-1"), QStringLiteral("refresh-1"),
                                                                 QStringLiteral("user-1"))});
    rig.cloud.answerNextAt("/v1/guid/convert", {500, R"({"error":"server_error","message":"down"})"});
    find<QLineEdit>(page, AccountGatePage::kCodeFieldKey)->setText(QStringLiteral("123456"));
    press(find<QPushButton>(page, AccountGatePage::kVerifyKey));
    // The request count shows that the page got past the sign-in; being idle alone would not tell
    // the two steps apart.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return rig.cloud.requestsTo("/v1/guid/convert") == 1 && !page.isBusy(); }));

    EXPECT_EQ(rig.store.status(), AccountStatus::signedIn) << "the sign-in itself stands";
    EXPECT_TRUE(page.error().has_value());
    EXPECT_TRUE(find<QLabel>(page, AccountGatePage::kErrorKey)->isVisible());
    // Signed in is not enough for onDone: with convertGuestOnSignIn set, the conversion has to
    // succeed as well.
    EXPECT_EQ(dones, 0);
    EXPECT_TRUE(log.contains(QStringLiteral("account gate action failed")));
}

}  // namespace
