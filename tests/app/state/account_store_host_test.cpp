/*
 * Checks how the account store hands its session to the computer's engine and follows the engine's
 * answers afterwards. With the app signed in, `bindHost()` offers the refresh token and user id;
 * on adoption the store keeps the host session and takes its tokens from there, and on a refusal
 * the code, state and revoked flag decide which account stays. `recheckHostAccount()` and
 * `authorized()` later ask the same session again. A scripted session plays the engine, with
 * answers set by the test. Vault and preferences are polled, since their changes may come after
 * the call.
 */
#include "state/account_store.h"

#include "support/account_store_rig.h"
#include "support/app_log_capture.h"
#include "support/task_runner.h"
#include "utils/settle_once.h"

#include <QCoroTask>

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using TestSupport::AccountStoreRig;

// The engine's side of a binding, scripted by the test, counting the actions it was asked.
class ScriptedHostSession final : public EngineHostSession {
public:
    QCoro::Task<HostResult<HostAccountState>> status() override
    {
        ++statusReads;
        // The local copy keeps the gate alive while it is awaited, because releaseStatus() empties
        // the member before it settles the gate.
        if (const std::shared_ptr<SettleOnce<bool>> gate = _statusGate) {
            _waiting = true;
            co_await gate->wait();
            _waiting = false;
        }
        // Read after the gate, so an answer changed while the read was held is the one returned.
        co_return statusAnswer;
    }
    void holdStatus() { _statusGate = std::make_shared<SettleOnce<bool>>(); }
    [[nodiscard]] bool statusHeld() const { return _waiting; }
    void releaseStatus()
    {
        // The member is emptied first, so a read that starts while the gate settles passes
        // straight through. Without a gate this does nothing.
        if (const std::shared_ptr<SettleOnce<bool>> gate = std::exchange(_statusGate, nullptr))
            gate->settle(true);
    }
    QCoro::Task<HostResult<HostAdoptResult>> adoptSession(QString refreshToken, QString userId) override
    {
        // Token and user id in one text, so a single comparison shows what was offered and how
        // often.
        offered.append(refreshToken + u'/' + userId);
        co_return adoptAnswer;
    }
    QCoro::Task<HostResult<QString>> accessToken() override
    {
        ++tokenReads;
        co_return tokenAnswer;
    }
    QCoro::Task<HostResult<HostAccountState>> signOut() override
    {
        ++signOuts;
        co_return signOutAnswer;
    }

    // The defaults describe an engine that nobody has claimed and that adopts user-1; a test
    // changes only the answers it is about.
    HostResult<HostAccountState> statusAnswer = HostAccountState::unclaimed();
    HostResult<HostAdoptResult> adoptAnswer = HostAdoptResult{true, HostAccountState::claimedBy(QStringLiteral("user-1"))};
    HostResult<QString> tokenAnswer = QStringLiteral("engine-access");
    HostResult<HostAccountState> signOutAnswer = HostAccountState::unclaimed();
    QStringList offered;
    int statusReads = 0;
    int tokenReads = 0;
    int signOuts = 0;

private:
    std::shared_ptr<SettleOnce<bool>> _statusGate;
    bool _waiting = false;
};

// `state` and `revoked` serve the refusals in which the engine names an account or reports that
// the app's sign-in has ended; the others leave them at their defaults.
HostSessionError refusal(const char* code, std::optional<HostAccountState> state = std::nullopt, bool revoked = false)
{
    return HostSessionError{QString::fromLatin1(code), QStringLiteral("refused"), std::move(state), revoked};
}

HostAccountState deletedState(const QString& userId)
{
    HostAccountState state;
    // The deleted account is named only by the SHA-256 of its user id, as lower-case hex. It can
    // be matched by hashing the id of the shown account, while another id gives a different hash.
    state.deletedAccountHash =
        QString::fromLatin1(QCryptographicHash::hash(userId.toUtf8(), QCryptographicHash::Sha256).toHex());
    state.generation = QStringLiteral("g1");
    return state;
}

class AccountStoreHostTest : public ::testing::Test {
protected:
    void signIn() { rig.signIn(QStringLiteral("user-1"), QStringLiteral("access-0")); }
    void bind() { TestSupport::run(rig.store.bindHost(session)); }
    [[nodiscard]] bool saved(const QString& key) const { return rig.preferences->values().contains(key); }

    AppLogCapture log;
    AccountStoreRig rig;
    std::shared_ptr<ScriptedHostSession> session = std::make_shared<ScriptedHostSession>();
};

TEST_F(AccountStoreHostTest, AnAdoptedHandOffLeavesNoTokenInTheAppAndMarksTheAccountHostBound)
{
    signIn();
    // Without a token in the vault beforehand, the empty vault below would prove nothing.
    ASSERT_TRUE(rig.vault.token.has_value());
    bind();

    EXPECT_EQ(session->offered, QStringList{QStringLiteral("refresh-0/user-1")});
    EXPECT_EQ(rig.store.hostSession(), session);
    EXPECT_EQ(rig.store.status(), AccountStatus::signedIn);
    EXPECT_EQ(rig.store.userId(), QStringLiteral("user-1"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !rig.vault.token.has_value(); }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return saved(AccountStore::kHostBoundKey); }));
    EXPECT_FALSE(saved(AccountStore::kHandoffPendingKey));
    EXPECT_TRUE(log.contains(QStringLiteral("session moved to this computer's engine")));

    // Bound, every call asks the engine for its token; none is refreshed at the cloud.
    const QString token = TestSupport::run(rig.store.authorized<QString>([](QString t) -> QCoro::Task<QString> { co_return t; }));
    EXPECT_EQ(token, QStringLiteral("engine-access"));
    EXPECT_EQ(session->tokenReads, 1);
    EXPECT_EQ(rig.refreshes(), 0);
    EXPECT_FALSE(log.contains(QStringLiteral("refresh-0"))) << "no token in the log";
}

TEST_F(AccountStoreHostTest, AnEngineOfAnotherAccountKeepsTheAppSessionUnlessTheAppSignInWasRevoked)
{
    signIn();
    // No revoked flag and no state: the app's own sign-in still holds, so it stays unbound and
    // there is nothing to tell the user.
    session->adoptAnswer = refusal("engine_claimed_other_account");
    bind();
    EXPECT_EQ(rig.store.hostSession(), nullptr);
    EXPECT_EQ(rig.store.userId(), QStringLiteral("user-1"));
    EXPECT_TRUE(rig.vault.token.has_value());
    EXPECT_FALSE(saved(AccountStore::kHandoffPendingKey));
    EXPECT_EQ(rig.store.consumeHostNotice(), std::nullopt);

    // Now the app's sign-in is revoked and the engine names user-2, so the store binds to the
    // engine and shows that account.
    session->adoptAnswer = refusal("engine_claimed_other_account", HostAccountState::claimedBy(QStringLiteral("user-2")), true);
    bind();
    EXPECT_EQ(rig.store.hostSession(), session);
    EXPECT_EQ(rig.store.userId(), QStringLiteral("user-2"));
    EXPECT_EQ(rig.store.status(), AccountStatus::signedIn);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !rig.vault.token.has_value(); }));
    EXPECT_EQ(rig.store.consumeHostNotice(),
              QStringLiteral("This computer is signed in to a different account. Quorbel switched to that account."));
    EXPECT_EQ(rig.store.consumeHostNotice(), std::nullopt) << "told once";
}

TEST_F(AccountStoreHostTest, RefusalsAtHandOverKeepClearOrHoldTheHandOffMark)
{
    struct Case {
        const char* code;
        bool markKept;
    };
    // The first two codes end the hand-off and clear its mark. After a transport failure the
    // engine may or may not have taken the token, so the mark stays; the unfamiliar something_new
    // is treated with the same caution.
    for (const Case row : {Case{"local_host_only", false}, Case{"not_available", false}, Case{"transport", true},
                           Case{"something_new", true}}) {
        SCOPED_TRACE(row.code);
        AccountStoreRig fresh;
        fresh.signIn(QStringLiteral("user-1"), QStringLiteral("access-0"));
        auto refusing = std::make_shared<ScriptedHostSession>();
        refusing->adoptAnswer = refusal(row.code);
        TestSupport::run(fresh.store.bindHost(refusing));
        EXPECT_EQ(fresh.store.hostSession(), nullptr);
        EXPECT_EQ(fresh.store.status(), AccountStatus::signedIn);
        EXPECT_TRUE(fresh.vault.token.has_value()) << "the app keeps its session";
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] { return fresh.preferences->values().contains(AccountStore::kHandoffPendingKey) == row.markKept; }));
        if (row.markKept) {
            // Turns the thrown error into a value that can be asserted on. The app still has its
            // token, but while the mark stands authorized() must fail instead of refreshing it.
            const std::optional<AuthApiError> blocked = [&]() -> std::optional<AuthApiError> {
                try {
                    TestSupport::run(fresh.store.authorized<QString>([](QString t) -> QCoro::Task<QString> { co_return t; }));
                } catch (const AuthApiError& error) {
                    return error;
                }
                return std::nullopt;
            }();
            ASSERT_TRUE(blocked.has_value()) << "a pending hand-off blocks every refresh";
        }
    }
}

TEST_F(AccountStoreHostTest, AnEngineReportingADeletionAtHandOverIsTreatedAsRefusedAndTheCloudDecides)
{
    rig.signIn(QStringLiteral("user-1"), QStringLiteral("access-0"));
    // The state names someone-else, not user-1; the sign-out below comes from the cloud's answer
    // to the one refresh.
    session->adoptAnswer = refusal("account_deleted", deletedState(QStringLiteral("someone-else")));
    // Queued before bind(), because the refusal leads to a refresh at the cloud and its 401 has to
    // be ready.
    rig.cloud.answerNextAt(AccountStoreRig::kRefreshPath, {401, R"({"error":"account_deleted","message":"gone"})"});
    bind();

    EXPECT_EQ(rig.store.hostSession(), nullptr);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return rig.refreshes() == 1; }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return rig.store.status() == AccountStatus::signedOut; }));
    ASSERT_TRUE(rig.store.signOutNotice().has_value());
    EXPECT_EQ(rig.store.signOutNotice()->reason, SignOutReason::accountDeleted);
    EXPECT_FALSE(saved(AccountStore::kHandoffPendingKey));
}

TEST_F(AccountStoreHostTest, ADeletionStateSignsOutOnlyTheAccountItNames)
{
    for (const bool matches : {true, false}) {
        SCOPED_TRACE(matches ? "the shown account" : "another account");
        AccountStoreRig fresh;
        // Loaded without a sign-in, so user-1 comes from the engine's status at binding.
        fresh.load();
        auto engine = std::make_shared<ScriptedHostSession>();
        engine->statusAnswer = HostAccountState::claimedBy(QStringLiteral("user-1"));
        TestSupport::run(fresh.store.bindHost(engine));
        ASSERT_EQ(fresh.store.status(), AccountStatus::signedIn);

        engine->statusAnswer = deletedState(matches ? QStringLiteral("user-1") : QStringLiteral("user-2"));
        // True in both rounds: it says that the answer was taken, not that the account changed.
        // Only the hash of user-1 matches the shown account and ends in a sign-out.
        EXPECT_TRUE(TestSupport::run(fresh.store.recheckHostAccount()));
        EXPECT_EQ(fresh.store.status(), matches ? AccountStatus::signedOut : AccountStatus::signedIn);
        EXPECT_EQ(fresh.store.signOutNotice().has_value(), matches);
        if (matches) {
            EXPECT_EQ(fresh.store.signOutNotice()->reason, SignOutReason::accountDeleted);
        }
    }
}

TEST_F(AccountStoreHostTest, ARecheckAppliesAChangedEngineStateAndDropsAnOvertakenAnswer)
{
    rig.load();
    EXPECT_FALSE(TestSupport::run(rig.store.recheckHostAccount())) << "not bound";
    session->statusAnswer = HostAccountState::claimedBy(QStringLiteral("user-1"));
    bind();
    EXPECT_TRUE(TestSupport::run(rig.store.recheckHostAccount())) << "unchanged";

    session->statusAnswer = HostAccountState::unclaimed();
    EXPECT_TRUE(TestSupport::run(rig.store.recheckHostAccount()));
    EXPECT_EQ(rig.store.status(), AccountStatus::signedOut);
    ASSERT_TRUE(rig.store.signOutNotice().has_value());
    EXPECT_EQ(rig.store.signOutNotice()->reason, SignOutReason::signedOutOnComputer);

    session->statusAnswer = HostAccountState::claimedBy(QStringLiteral("user-1"));
    session->holdStatus();
    const auto overtaken = TestSupport::start(rig.store.recheckHostAccount());
    // The read has to be under way before the guest choice; otherwise there would be nothing to
    // overtake.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return session->statusHeld(); }));
    TestSupport::run(rig.store.continueAsGuest());
    // The engine still answers user-1, but the question was asked before the guest choice.
    // Applying the answer would sign the user back in.
    session->releaseStatus();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return overtaken->done; }));
    EXPECT_EQ(overtaken->result, false);
    EXPECT_TRUE(log.contains(QStringLiteral("account re-read overtaken by a newer change — dropped")));
    EXPECT_EQ(rig.store.status(), AccountStatus::guest) << "the overtaken answer changed nothing";
}

TEST_F(AccountStoreHostTest, AccessTokenRefusalsOfTheEngineBecomeAccountFailures)
{
    struct Case {
        const char* code;
        QString failure;
        AccountStatus after;
    };
    // Only not_signed_in ends the session. The other two leave the account signed in, for a token
    // the engine cannot give now does not mean that the account is gone. auth_unavailable is
    // passed on under the name network.
    const Case cases[] = {
        {"not_signed_in", QStringLiteral("no_session"), AccountStatus::signedOut},
        {"auth_unavailable", QStringLiteral("network"), AccountStatus::signedIn},
        {"sign_out_incomplete", QStringLiteral("sign_out_incomplete"), AccountStatus::signedIn},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.code);
        AccountStoreRig fresh;
        fresh.load();
        auto engine = std::make_shared<ScriptedHostSession>();
        engine->statusAnswer = HostAccountState::claimedBy(QStringLiteral("user-1"));
        TestSupport::run(fresh.store.bindHost(engine));
        engine->tokenAnswer = refusal(row.code);
        // Shows that the callback is not run when there is no token to give it.
        bool ran = false;
        try {
            TestSupport::run(fresh.store.authorized<QString>([&ran](QString t) -> QCoro::Task<QString> {
                ran = true;
                co_return t;
            }));
            // Reached only if authorized() returned without throwing, which would hide the refusal
            // from the caller.
            ADD_FAILURE() << "no failure";
        } catch (const AuthApiError& error) {
            EXPECT_EQ(error.error(), row.failure);
        }
        EXPECT_FALSE(ran);
        EXPECT_EQ(fresh.store.status(), row.after);
    }
}

}  // namespace
