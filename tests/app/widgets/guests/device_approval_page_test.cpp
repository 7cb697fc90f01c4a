/*
 * Drives the page on which a signed-in user approves or declines a computer that asks to sign in.
 * A fake cloud answers the lookup, approve and deny requests, while the presence check and the
 * pairing are coroutines under the test's control. A test queues the cloud's answers, opens the
 * page, waits for the prompt step, presses a button and waits for the step that follows. Answers
 * must be queued before the action that sends the request, and pairer must be set before open(),
 * which copies the pointer into the page's callback.
 */
#include "services/accounts/auth_api_error.h"
#include "services/accounts/http_auth_transport.h"
#include "support/account_store_rig.h"
#include "support/app_log_capture.h"
#include "utils/settle_once.h"
#include "widgets/guests/device_approval_page.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

using TestSupport::waitUntil;

namespace {

// The service reports the same network, so no warning is due. With a null email the page has to
// name the account by its id.
const QByteArray kNearLookup =
    R"({"host_name":"Studio Mac","platform":"macOS","host_install_id":"host-7","same_network":true,"expires_in":600,)"
    R"("account":{"email":null,"is_private_email":false}})";
// Differs from the near answer in same_network alone, so whatever changes on the page comes from
// that field.
const QByteArray kFarLookup =
    R"({"host_name":"Studio Mac","platform":"macOS","host_install_id":"host-7","same_network":false,"expires_in":600,)"
    R"("account":{"email":null,"is_private_email":false}})";

// A presence check that answers when the test says so.
QCoro::Task<bool> presenceWhenSettled(std::shared_ptr<SettleOnce<bool>> answer)
{
    // The shared pointer is a by-value parameter, so the coroutine frame keeps the answer alive
    // while suspended, even if the fixture lets go of it.
    co_return co_await answer->wait();
}

// A pairer that notes each payload and answers `paired`.
struct CountingPairer {
    QList<JoinPayload> payloads;
    bool paired = true;
};

QCoro::Task<bool> pairWith(std::shared_ptr<CountingPairer> pairer, JoinPayload payload)
{
    // Noted before answering, so a pairing that fails is counted as well: the "pairing failed"
    // case expects one payload.
    pairer->payloads.append(payload);
    co_return pairer->paired;
}

class DeviceApprovalPageTest : public ::testing::Test {
protected:
    // The first eight characters of this id, 01234567, are what the prompt shows for an account
    // without an email.
    void SetUp() override { rig.signIn(QStringLiteral("0123456789abcdef"), QStringLiteral("access-1")); }

    // Builds and shows a new page, replacing an earlier one, so a pointer from a previous call is
    // dead afterwards. The callbacks copy pairer and presence as they are now; swapping the
    // fixture's members later doesn't reach an open page. Pass std::nullopt for a link without a
    // join secret.
    DeviceApprovalPage* open(std::optional<QString> secret = QStringLiteral("join-secret"))
    {
        page = std::make_unique<DeviceApprovalPage>(
            rig.store, DeviceApprovalLink{QStringLiteral("ABCD-1234"), QStringLiteral("host-7"), std::move(secret)},
            [this] { ++doneRuns; }, DeviceGrantApi(rig.cloud.baseUrl(), httpAuthTransport()),
            [pairer = pairer](JoinPayload payload) { return pairWith(pairer, std::move(payload)); },
            [presence = presence](QString) { return presenceWhenSettled(presence); });
        page->resize(480, 720);
        page->show();
        return page.get();
    }

    // Looks the widget up afresh at each call, because the page removes widgets as it changes
    // steps; null means that it isn't there.
    template <typename T = QWidget>
    [[nodiscard]] T* child(const QString& key) const
    {
        return page->findChild<T*>(key);
    }

    // Returns a result instead of asserting, so the caller's ASSERT_TRUE can stop the test. On a
    // timeout the message gives the step reached and the status line, which often holds the
    // reason.
    [[nodiscard]] ::testing::AssertionResult waitForStep(DeviceApprovalStep step) const
    {
        if (waitUntil([&] { return page->step() == step; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the page stayed at " << deviceApprovalStepText(page->step()).toStdString()
                                             << ": " << status().toStdString();
    }

    // Empty while the page has no status line, so the timeout message above can be built at any
    // step.
    [[nodiscard]] QString status() const
    {
        auto* line = child<QLabel>(DeviceApprovalPage::kStatusKey);
        return line ? line->text() : QString();
    }

    // Declared first, so that it is capturing before the rig signs in and is destroyed after the
    // page.
    AppLogCapture log;
    TestSupport::AccountStoreRig rig;
    std::shared_ptr<CountingPairer> pairer = std::make_shared<CountingPairer>();
    std::shared_ptr<SettleOnce<bool>> presence = std::make_shared<SettleOnce<bool>>();
    // Declared after the rig, so it is destroyed before the store it was given.
    std::unique_ptr<DeviceApprovalPage> page;
    int doneRuns = 0;
};

TEST_F(DeviceApprovalPageTest, ThePromptNamesTheComputerAndTheAccountById)
{
    rig.cloud.answerNextAt("/v1/device/lookup", {200, kNearLookup});
    open();
    ASSERT_TRUE(waitForStep(DeviceApprovalStep::prompt));

    EXPECT_EQ(child<QLabel>(DeviceApprovalPage::kPromptKey)->text(), QStringLiteral("Sign in Studio Mac to your account?"));
    EXPECT_EQ(child<QLabel>(DeviceApprovalPage::kPlatformKey)->text(), QStringLiteral("macOS computer, code ABCD-1234"));
    EXPECT_EQ(child<QLabel>(DeviceApprovalPage::kAccountKey)->text(), QStringLiteral("Signed in to account 01234567"));
    // The presence check is still unanswered here, so the lookup's same_network value alone keeps
    // the warning away.
    EXPECT_EQ(child(DeviceApprovalPage::kFarWarningKey), nullptr) << "the service says it is on this network";
    EXPECT_TRUE(child<QPushButton>(DeviceApprovalPage::kApproveKey)->isEnabled());
}

TEST_F(DeviceApprovalPageTest, APresenceAnswerAfterThePromptHidesTheWarningAndEnablesApprove)
{
    rig.cloud.answerNextAt("/v1/device/lookup", {200, kFarLookup});
    open();
    ASSERT_TRUE(waitForStep(DeviceApprovalStep::prompt));
    ASSERT_NE(child(DeviceApprovalPage::kFarWarningKey), nullptr);
    // On another network the approve button waits for the confirmation box; the clicks below turn
    // the box on, then off again.
    EXPECT_FALSE(child<QPushButton>(DeviceApprovalPage::kApproveKey)->isEnabled());
    child<QCheckBox>(DeviceApprovalPage::kFarConfirmKey)->click();
    EXPECT_TRUE(child<QPushButton>(DeviceApprovalPage::kApproveKey)->isEnabled());
    child<QCheckBox>(DeviceApprovalPage::kFarConfirmKey)->click();
    EXPECT_FALSE(child<QPushButton>(DeviceApprovalPage::kApproveKey)->isEnabled());

    // The box is off at this point, so only the presence answer can enable the button below.
    presence->settle(true);

    ASSERT_TRUE(waitUntil([&] { return child(DeviceApprovalPage::kFarWarningKey) == nullptr; }));
    EXPECT_TRUE(child<QPushButton>(DeviceApprovalPage::kApproveKey)->isEnabled());
}

TEST_F(DeviceApprovalPageTest, ApprovingANearbyHostPairsWithItsJoinSecretUnlessTheSecretIsBlank)
{
    // paired is what the pairer would answer and pairings is how often it must be asked. The two
    // cases without a usable secret set paired to true yet expect no call, so their unpaired
    // ending can't come from the pairer. The secret "a b" contains a space to show that it arrives
    // unchanged.
    const struct {
        const char* name;
        std::optional<QString> secret;
        bool paired;
        DeviceApprovalStep ends;
        int pairings;
    } cases[] = {
        {"paired", QStringLiteral("a b"), true, DeviceApprovalStep::donePaired, 1},
        {"pairing failed", QStringLiteral("join-secret"), false, DeviceApprovalStep::doneUnpaired, 1},
        {"no secret", std::nullopt, true, DeviceApprovalStep::doneUnpaired, 0},
        {"blank secret", QString(), true, DeviceApprovalStep::doneUnpaired, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh pairer starts the count at zero for each case, and it has to be in place before
        // open() copies the pointer.
        pairer = std::make_shared<CountingPairer>();
        pairer->paired = c.paired;
        rig.cloud.answerNextAt("/v1/device/lookup", {200, kNearLookup});
        rig.cloud.answerNextAt("/v1/device/approve", {200, R"({"ok":true})"});
        open(c.secret);
        ASSERT_TRUE(waitForStep(DeviceApprovalStep::prompt));

        child<QPushButton>(DeviceApprovalPage::kApproveKey)->click();

        ASSERT_TRUE(waitForStep(c.ends));
        ASSERT_EQ(pairer->payloads.size(), c.pairings);
        // front() needs an entry, and the secret can be dereferenced only in the cases that have
        // one; both hold when a pairing is expected.
        if (c.pairings) {
            EXPECT_EQ(pairer->payloads.front(), (JoinPayload{*c.secret, QStringLiteral("host-7")}));
        }
        // A pairing that fails or is skipped doesn't undo the approval: the computer is signed in
        // either way, and only the advice about the remote differs.
        EXPECT_EQ(status(), c.ends == DeviceApprovalStep::donePaired
                                ? QStringLiteral("Studio Mac is signed in and this phone is its remote.")
                                : QStringLiteral("Studio Mac is signed in. Open Quorbel on the same Wi-Fi to use this "
                                                 "phone as its remote."));
    }
    // Runs after all cases, so it covers the one that used this very secret and failed to pair.
    EXPECT_FALSE(log.contains(QStringLiteral("join-secret")));
}

TEST_F(DeviceApprovalPageTest, ARefusedApprovalSaysWhyAndOffersOnlyDone)
{
    rig.cloud.answerNextAt("/v1/device/lookup", {200, kNearLookup});
    rig.cloud.answerNextAt("/v1/device/approve", {410, R"({"error":"code_already_used"})"});
    open();
    ASSERT_TRUE(waitForStep(DeviceApprovalStep::prompt));

    child<QPushButton>(DeviceApprovalPage::kApproveKey)->click();

    ASSERT_TRUE(waitForStep(DeviceApprovalStep::error));
    EXPECT_EQ(status(), QStringLiteral("This code expired or was already used. Get a new code on the computer."));
    // Collects the text of all push buttons on the page: approve and deny must be gone, not just
    // disabled.
    QStringList buttons;
    for (QPushButton* button : page->findChildren<QPushButton*>())
        buttons.append(button->text());
    EXPECT_EQ(buttons, QStringList{QStringLiteral("Done")});
    // Pairing comes after a successful approval, so a refused one must not hand over the secret.
    EXPECT_TRUE(pairer->payloads.isEmpty());
    // The closing button runs the callback given to open(), which counts its runs.
    child<QPushButton>(DeviceApprovalPage::kCloseKey)->click();
    EXPECT_EQ(doneRuns, 1);
    EXPECT_TRUE(log.contains(QStringLiteral("device approval failed")));
}

TEST_F(DeviceApprovalPageTest, EachCloudFailureHasItsSentence)
{
    // Calls the static mapping directly, without a page or a cloud. "expired_token" shares its
    // sentence with the "code_already_used" refusal tested above.
    const struct {
        const char* code;
        QString sentence;
    } cases[] = {
        {"expired_token", QStringLiteral("This code expired or was already used. Get a new code on the computer.")},
        {"host_mismatch",
         QStringLiteral("This code doesn't match a computer asking to sign in. Scan the code on the computer again.")},
        {"rate_limited", QStringLiteral("Too many tries. Wait a few minutes, then scan the code again.")},
        {"no_session", QStringLiteral("You've been signed out. Sign in again.")},
        {"bad_response", QStringLiteral("Couldn't approve the sign-in. Check your internet connection and try again.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(DeviceApprovalPage::failureMessage(std::make_exception_ptr(AuthApiError(QString::fromLatin1(c.code)))),
                  c.sentence);
    }
    // An exception that isn't an AuthApiError gets the same general sentence as "bad_response".
    EXPECT_EQ(DeviceApprovalPage::failureMessage(std::make_exception_ptr(std::runtime_error("x"))),
              QStringLiteral("Couldn't approve the sign-in. Check your internet connection and try again."));
}

TEST_F(DeviceApprovalPageTest, NotMeDeclinesTheSignIn)
{
    rig.cloud.answerNextAt("/v1/device/lookup", {200, kNearLookup});
    rig.cloud.answerNextAt("/v1/device/deny", {200, R"({"ok":true})"});
    open();
    ASSERT_TRUE(waitForStep(DeviceApprovalStep::prompt));

    child<QPushButton>(DeviceApprovalPage::kDenyKey)->click();

    ASSERT_TRUE(waitForStep(DeviceApprovalStep::denied));
    EXPECT_EQ(status(), QStringLiteral("Declined. Studio Mac wasn't signed in."));
    // The status text alone wouldn't show that the service was told; the counts prove one denial
    // and no approval.
    EXPECT_EQ(rig.cloud.requestsTo("/v1/device/deny"), 1);
    EXPECT_EQ(rig.cloud.requestsTo("/v1/device/approve"), 0);
}

}  // namespace
