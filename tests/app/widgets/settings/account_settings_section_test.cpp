/*
 * Drives the account block of the settings page and reads its labels and buttons back by object
 * name. Some tests use a bare TestAccountStore, whose status is set by direct calls; the others
 * use an AccountStoreRig, whose store works from seeded preferences and queued cloud answers. The
 * fixture's mount() hands the section that store and a page pusher that only counts. Changes made
 * after mounting are waited for, while a state that was settled before mounting is checked at
 * once.
 */
#include "widgets/settings/account_settings_section.h"

#include "support/account_store_rig.h"
#include "support/app_log_capture.h"
#include "support/task_runner.h"
#include "support/test_account_store.h"
#include "platform/virtual_clock.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/overlay/page_pusher.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

using TestSupport::AccountStoreRig;

// Counts the pages pushed and deletes them.
class CountingPages final : public PagePusher {
public:
    // Deletes the page before returning, so the pointer is dead for the caller and a test has only
    // the count to look at.
    void pushPage(QWidget* page) override
    {
        ++pushed;
        delete page;
    }
    int pushed = 0;
};

// The engine's side of a binding: adopts the session it is offered and refuses to sign out.
class RefusingSignOutSession final : public EngineHostSession {
public:
    QCoro::Task<HostResult<HostAccountState>> status() override { co_return HostAccountState::claimedBy(QStringLiteral("user-1")); }
    // Answers user-1 whatever tokens it is offered, so a test has to sign in as user-1 for both
    // sides to name the same account.
    QCoro::Task<HostResult<HostAdoptResult>> adoptSession(QString, QString) override
    {
        co_return HostAdoptResult{true, HostAccountState::claimedBy(QStringLiteral("user-1"))};
    }
    QCoro::Task<HostResult<QString>> accessToken() override { co_return QStringLiteral("engine-access"); }
    // The refusal comes back as the error side of the result, not as an exception, so the caller
    // has to look at the result to notice it.
    QCoro::Task<HostResult<HostAccountState>> signOut() override
    {
        co_return HostSessionError{QStringLiteral("sign_out_failed"), QStringLiteral("refused"), std::nullopt, false};
    }
};

class AccountSettingsSectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        page = std::make_unique<QWidget>();
        page->resize(640, 800);
        column = new QVBoxLayout(page.get());
        overlay = new OverlayHost(page.get(), clock);
    }

    // Fills in just the account store and the page pusher; the other services keep their defaults.
    // The page is shown after the section is in the column, so the section is laid out and visible
    // when the test goes on.
    AccountSettingsSection* mount(AccountStore& store)
    {
        SettingsServices services;
        services.account = &store;
        services.pages = &pages;
        auto* section = new AccountSettingsSection(services, page.get());
        column->addWidget(section);
        page->show();
        return section;
    }

    // The label has to exist: a key that matches nothing gives a null pointer, which is
    // dereferenced here.
    [[nodiscard]] QString text(const QString& key) const { return page->findChild<QLabel*>(key)->text(); }
    // Hidden buttons are found too, so a key missing from this list means that no such button is
    // in the page at all. Sorting keeps the comparison free of the order in which the section made
    // its buttons.
    [[nodiscard]] QStringList buttons() const
    {
        QStringList keys;
        for (QPushButton* button : page->findChildren<QPushButton*>()) {
            if (button->objectName().startsWith(QStringLiteral("account-")))
                keys.append(button->objectName());
        }
        keys.sort();
        return keys;
    }

    AppLogCapture log;
    // Declared before the page because members are destroyed in reverse order: the page and its
    // widgets go first, while the clock and the pusher they were given still exist.
    VirtualClock clock;
    CountingPages pages;
    std::unique_ptr<QWidget> page;
    QVBoxLayout* column = nullptr;
    OverlayHost* overlay = nullptr;
};

TEST_F(AccountSettingsSectionTest, EachStatusHasItsLinesAndButtons)
{
    TestAccountStore store;
    mount(store);
    // No wait is needed: a newly made store is still checking, and the section shows that as soon
    // as it is mounted.
    EXPECT_EQ(text(AccountSettingsSection::kStatusKey), QStringLiteral("Checking…"));
    EXPECT_EQ(text(AccountSettingsSection::kDetailKey), QStringLiteral("Reading this device's saved sign-in."));
    EXPECT_TRUE(buttons().isEmpty());

    store.signOut();
    // Waiting for the button set first means the section has caught up with the store, so the text
    // below can be read without a wait of its own.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return buttons() == QStringList{AccountSettingsSection::kSignInKey}; }));
    EXPECT_EQ(text(AccountSettingsSection::kStatusKey), QStringLiteral("Not signed in"));

    store.becomeGuest();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return buttons() == QStringList{AccountSettingsSection::kConvertKey}; }));
    EXPECT_EQ(text(AccountSettingsSection::kStatusKey), QStringLiteral("Using Quorbel without an account"));

    store.signIn(QStringLiteral("0123456789abcdef"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return buttons().size() == 3; }));
    // The sixteen characters of the ID are cut to the first eight: 0123456789abcdef shows as
    // 01234567.
    EXPECT_EQ(text(AccountSettingsSection::kDetailKey), QStringLiteral("Account ID: 01234567"));
}

TEST_F(AccountSettingsSectionTest, AGuestWhoseIdWasAlreadyConvertedIsOfferedSignInAndSeesItsShortId)
{
    AccountStoreRig rig;
    // Both values go in before load(), which takes the guest status from them. The second one
    // turns the offer from converting, as for the guest in the test above, into signing in.
    rig.preferences->seed(AccountStore::kGuidKey, PreferenceValue(AccountStoreRig::kGuid));
    rig.preferences->seed(AccountStore::kGuidAbsorbedKey, PreferenceValue(true));
    rig.load();
    ASSERT_EQ(rig.store.status(), AccountStatus::guest);
    mount(rig.store);
    EXPECT_EQ(buttons(), QStringList{AccountSettingsSection::kSignInKey});
    EXPECT_EQ(text(AccountSettingsSection::kDeviceIdKey), QStringLiteral("Device ID: a1111111"));
}

TEST_F(AccountSettingsSectionTest, AnAppleRelayAddressIsHidden)
{
    AccountStoreRig rig;
    rig.load();
    // Both answers are queued before the sign-in starts, since the identities request follows from
    // it without another call by the test.
    rig.cloud.answerNextAt("/v1/otp/verify",
                           {200, TestSupport::accountSessionBody(QStringLiteral("a0"), QStringLiteral("r0"), QStringLiteral("user-1"))});
    rig.cloud.answerNextAt("/v1/account/identities",
                           {200, R"({"account":{"email":"x@privaterelay.appleid.com","is_private_email":true}})"});
    TestSupport::run(rig.store.signInWithCode(QStringLiteral("123456"), QStringLiteral("a@b.c")));
    // The sign-in can finish before the account's display data is there; mounting earlier could
    // show a different detail line.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return rig.store.accountDisplay().has_value(); }));
    mount(rig.store);
    EXPECT_EQ(text(AccountSettingsSection::kDetailKey), QStringLiteral("Apple sign-in, email hidden"));
}

TEST_F(AccountSettingsSectionTest, ASwitchWhoseSignOutFailsSaysWhyAndOpensNoGate)
{
    AccountStoreRig rig;
    rig.signIn(QStringLiteral("user-1"), QStringLiteral("access-0"));
    // Binding comes after the sign-in so that there is a session to offer. From then on a sign-out
    // also has to get past the engine, which refuses it.
    TestSupport::run(rig.store.bindHost(std::make_shared<RefusingSignOutSession>()));
    AccountSettingsSection* section = mount(rig.store);
    page->findChild<QPushButton*>(AccountSettingsSection::kSwitchKey)->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        // There is no snack bar until the failure is reported, so the pointer is checked before
        // its name is read.
        QWidget* snack = overlay->currentSnackBar();
        return snack && snack->objectName() == AccountSettingsSection::kSignOutErrorKey;
    }));
    // The snack bar alone does not prove that the action is over; the button's state is only final
    // once the section is no longer busy.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !section->busy(); }));
    EXPECT_EQ(rig.store.status(), AccountStatus::signedIn);
    EXPECT_EQ(pages.pushed, 0);
    EXPECT_TRUE(log.contains(QStringLiteral("sign-out failed")));
    EXPECT_TRUE(page->findChild<QPushButton*>(AccountSettingsSection::kSwitchKey)->isEnabled());
}

TEST_F(AccountSettingsSectionTest, SignInOpensTheGateAsAPage)
{
    TestAccountStore store;
    // Signed out before mounting, so the sign-in button is there at once and can be clicked
    // without a wait.
    store.signOut();
    mount(store);
    page->findChild<QPushButton*>(AccountSettingsSection::kSignInKey)->click();
    EXPECT_EQ(pages.pushed, 1);
}

}  // namespace
