/*
 * Runs an account store against scripted HTTP answers, an in-memory preference store and a fake
 * token vault, and checks which session state comes out. A test first seeds the preferences and
 * the vault and queues the server's answers, then calls load(), because load() reads the seeds and
 * may send the start-up refresh at once. After that it drives sign-in, authorized calls, retries,
 * sign-out or deletion, and compares the status, the stored keys, the request counts and the log.
 * Coroutines are either run to their end or started and left pending, so that a second action can
 * cut in while a request is open. Effects that may land after a call has returned are awaited with
 * waitUntil before they are checked.
 */
#include "state/account_store.h"

#include "services/identity/install_ids.h"
#include "support/account_store_rig.h"
#include "support/app_log_capture.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace {

using TestSupport::AccountStoreRig;

// Answer for the identities request in loadSavedSession. The helper waits for the account display
// to appear, so this body has to stay one that the store accepts.
const QByteArray kDisplayBody = R"({"account":{"email":"a@b.c","is_private_email":false}})";

// What an authorized call saw: the tokens it was run with; it refuses the
// first `refusals` runs with HTTP 401.
struct CallRecord {
    // Grows by one entry per run, refused runs included, so its order shows which token each
    // attempt carried and an empty list proves the call never ran.
    QStringList tokens;
    // Counts down to zero as runs are refused. A test can set it again between calls to script the
    // next one.
    int refusals = 0;
};

// Both parameters are taken by value so that they live in the coroutine frame; references could
// dangle if the task outlived its caller's arguments.
QCoro::Task<QString> recordedCall(QString token, std::shared_ptr<CallRecord> record)
{
    record->tokens.append(token);
    // The token is recorded before this check, so a refused attempt still leaves its trace. With
    // refusals = 1 the first run throws and the second returns its token. The co_return below
    // makes this a coroutine, so the throw reaches whoever awaits the task, not whoever creates
    // it.
    if (record->refusals > 0) {
        --record->refusals;
        throw AuthApiError::unauthorized();
    }
    co_return token;
}

std::function<QCoro::Task<QString>(QString)> callRecordingInto(std::shared_ptr<CallRecord> record)
{
    // The closure is not a coroutine itself; it only hands on the task, which holds its own share
    // of the record. Copies of the closure therefore count down the same refusals and append to
    // the same token list.
    return [record](QString token) { return recordedCall(std::move(token), record); };
}

// Runs the task to its end and turns a thrown AuthApiError into a value. An empty result means the
// task finished without throwing, and its own result is dropped. Other exception types pass
// through and fail the test.
template <typename T>
std::optional<AuthApiError> authFailureOf(QCoro::Task<T> task)
{
    try {
        TestSupport::run(std::move(task));
    } catch (const AuthApiError& error) {
        return error;
    }
    return std::nullopt;
}

// The rig owns the store, and the fixture's reference is only a shorthand for it. Table-driven
// tests build a fresh rig per case instead, so that seeds, queued answers and request counts don't
// carry over from one case to the next.
class AccountStoreTest : public ::testing::Test {
protected:
    // A session saved by an earlier run: the account id in the preferences,
    // the refresh token in the vault; the start-up refresh is answered with
    // `refreshAnswer`.
    void loadSavedSession(ScriptedHttpResponse refreshAnswer = {200, TestSupport::accountSessionBody(
                                                                        QStringLiteral("access-1"),
                                                                        QStringLiteral("refresh-1"))})
    {
        rig.preferences->seed(AccountStore::kUserIdKey, QStringLiteral("user-1"));
        rig.vault.token = QStringLiteral("refresh-saved");
        // Has to be read before the next line moves the answer away.
        const bool refreshes = refreshAnswer.status == 200;
        rig.cloud.answerNextAt(AccountStoreRig::kRefreshPath, std::move(refreshAnswer));
        rig.cloud.answerNextAt("/v1/account/identities", {200, kDisplayBody});
        rig.load();
        // Only an accepted refresh leads to an account display. Waiting for it lets the start-up
        // requests finish before the test queues its own answers; after a refused refresh the wait
        // would run out.
        if (refreshes) {
            ASSERT_TRUE(TestSupport::waitUntil([&] { return store.accountDisplay().has_value(); }));
        }
    }
    // A saved session whose start-up refresh failed: the store holds the refresh token but no access token.
    void loadSessionWithoutAccessToken()
    {
        loadSavedSession({503, R"({"error":"unavailable"})"});
        // A 503 says nothing about the refresh token itself, so the store must stay signed in and
        // keep it. Tests rely on this to make the next authorized call begin with a refresh.
        ASSERT_EQ(store.status(), AccountStatus::signedIn);
    }

    // Declared before the rig so that it is already capturing while the rig is built and is
    // destroyed after it.
    AppLogCapture log;
    AccountStoreRig rig;
    // Must stay below the rig, since members are initialised in declaration order and this one
    // binds to a part of the rig.
    AccountStore& store = rig.store;
};

TEST_F(AccountStoreTest, LoadReadsTheSavedStateAndMovesALegacyTokenIntoTheVault)
{
    // One saved state and what load() must make of it. An empty `logged` skips the log check,
    // `vaultToken` is compared only when a refresh is expected, and the default of `legacyLeft`
    // means the legacy key must be gone.
    struct Case {
        const char* name;
        std::function<void(AccountStoreRig&)> arrange;
        AccountStatus status;
        int refreshes;
        std::optional<VaultReadFailure> failure;
        std::optional<QString> vaultToken;
        QString logged;
        std::optional<QString> legacyLeft = std::nullopt;
    };
    // The flag separates a vault that could not be read, where a later try may succeed (false),
    // from one that was read and held nothing for a known account (true).
    const VaultReadFailure locked{QStringLiteral("keychain"), false,
                                  QStringLiteral("TokenVaultError(read: vault_error: locked)")};
    const VaultReadFailure noSealedCopy{QStringLiteral("keychain"), true,
                                        QStringLiteral("no sealed copy for a signed-in account")};
    const std::vector<Case> cases{
        {"legacy_token_moved",
         [](AccountStoreRig& r) { r.preferences->seed(AccountStore::kLegacyRefreshTokenKey, QStringLiteral("legacy-r")); },
         AccountStatus::signedIn, 1, std::nullopt, QStringLiteral("refresh-1"),
         QStringLiteral("[info] [account] refresh token moved into keychain")},
        {"legacy_token_vault_refuses",
         [](AccountStoreRig& r) {
             r.preferences->seed(AccountStore::kLegacyRefreshTokenKey, QStringLiteral("legacy-r"));
             // Refusing the write must not cost the user the sign-in: the legacy token is still
             // used for the refresh and stays in the preferences, while the vault remains empty.
             r.vault.writeFailure = TokenVaultError(QStringLiteral("write"), QStringLiteral("vault_error: locked"), false);
         },
         AccountStatus::signedIn, 1, std::nullopt, std::nullopt,
         QStringLiteral("[error] [account] could not move the refresh token into keychain"), QStringLiteral("legacy-r")},
        {"host_bound_empty_vault",
         [](AccountStoreRig& r) {
             r.preferences->seed(AccountStore::kUserIdKey, QStringLiteral("user-1"));
             // This flag is the only seed that differs in kind from the next case. With it, an
             // empty vault counts as signed in and records no failure; no refresh is sent, as
             // there is no token to send.
             r.preferences->seed(AccountStore::kHostBoundKey, true);
         },
         AccountStatus::signedIn, 0, std::nullopt, std::nullopt, QString()},
        {"user_id_empty_vault",
         [](AccountStoreRig& r) { r.preferences->seed(AccountStore::kUserIdKey, QStringLiteral("user-123456789")); },
         AccountStatus::signedOut, 0, noSealedCopy, std::nullopt,
         QStringLiteral("holds no saved sign-in although account user-123 was signed in on this device")},
        {"user_id_empty_vault_with_guid",
         [](AccountStoreRig& r) {
             r.preferences->seed(AccountStore::kUserIdKey, QStringLiteral("user-1"));
             // A stored device id turns the result from signed out into guest, but the lost
             // sign-in is still reported as a failure.
             r.preferences->seed(AccountStore::kGuidKey, AccountStoreRig::kGuid);
         },
         AccountStatus::guest, 0, noSealedCopy, std::nullopt, QString()},
        {"unreadable_vault_signed_in_guest",
         [](AccountStoreRig& r) {
             r.preferences->seed(AccountStore::kUserIdKey, QStringLiteral("user-1"));
             r.preferences->seed(AccountStore::kGuidKey, AccountStoreRig::kGuid);
             r.vault.readFailure = TokenVaultError(QStringLiteral("read"), QStringLiteral("vault_error: locked"), false);
         },
         AccountStatus::guest, 0, locked, std::nullopt, QStringLiteral("could not be READ")},
        // Without a stored account there is no sign-in to have lost: no banner.
        {"unreadable_vault_never_signed_in",
         [](AccountStoreRig& r) {
             r.preferences->seed(AccountStore::kGuidKey, AccountStoreRig::kGuid);
             r.vault.readFailure = TokenVaultError(QStringLiteral("read"), QStringLiteral("vault_error: locked"), false);
         },
         AccountStatus::guest, 0, std::nullopt, std::nullopt, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A log of its own per case, so that a line written by an earlier case can't satisfy this
        // one.
        AppLogCapture caseLog;
        AccountStoreRig r;
        c.arrange(r);
        // Queued for the cases that expect no refresh as well, so the request count below, not a
        // missing answer, shows whether the store asked for one.
        r.answerRefresh(QStringLiteral("access-1"), QStringLiteral("refresh-1"));
        TestSupport::run(r.store.load(r.preferences));

        EXPECT_EQ(r.store.status(), c.status);
        EXPECT_EQ(r.refreshes(), c.refreshes);
        EXPECT_EQ(r.store.vaultReadFailure(), c.failure);
        // Holds for the states in this table only. A first start with nothing stored also asks for
        // the choice, without any vault failure, as a later test shows.
        EXPECT_EQ(r.store.needsFirstRunChoice(), c.failure.has_value());
        EXPECT_EQ(r.preferences->getString(AccountStore::kLegacyRefreshTokenKey), c.legacyLeft);
        if (c.refreshes > 0) {
            ASSERT_TRUE(TestSupport::waitUntil([&] { return r.vault.token == c.vaultToken; }))
                << "the refreshed token replaces the moved one, unless the vault refuses";
            // The refresh is the first request a load sends, so the front of the list holds the
            // token that was read from the preferences.
            EXPECT_TRUE(r.cloud.requests().front().body.contains("legacy-r")) << "the legacy token was used";
        }
        // The case with id "user-123456789" expects "account user-123 was", so only the first
        // eight characters of an account id may reach the log.
        if (!c.logged.isEmpty()) {
            EXPECT_TRUE(caseLog.contains(c.logged)) << caseLog.lines().join(u'\n').toStdString();
        }
    }
}

// An upgrade on a desktop whose vault refuses the token keeps the sign-in:
// the token stays in the preferences until a later start can move it.
TEST_F(AccountStoreTest, ALegacyTokenTheVaultRefusesIsMovedByALaterStart)
{
    rig.preferences->seed(AccountStore::kUserIdKey, QStringLiteral("user-1"));
    rig.preferences->seed(AccountStore::kLegacyRefreshTokenKey, QStringLiteral("legacy-r"));
    rig.vault.writeFailure = TokenVaultError(QStringLiteral("write"), QStringLiteral("vault_error: locked"), false);
    rig.answerRefresh(QStringLiteral("access-1"), QStringLiteral("refresh-1"));
    rig.load();
    ASSERT_EQ(store.status(), AccountStatus::signedIn);

    // Stands for the later start: the vault accepts writes again, and the second load on the same
    // rig finds the preferences as the first one left them.
    rig.vault.writeFailure.reset();
    rig.answerRefresh(QStringLiteral("access-2"), QStringLiteral("refresh-2"));
    rig.load();

    EXPECT_EQ(store.status(), AccountStatus::signedIn);
    EXPECT_EQ(store.vaultReadFailure(), std::nullopt);
    QList<QByteArray> refreshBodies;
    for (const RecordedHttpRequest& request : rig.cloud.requests()) {
        if (request.target == AccountStoreRig::kRefreshPath)
            refreshBodies.append(request.body);
    }
    // Requests from both loads add up in the one rig. The second body carries legacy-r rather than
    // refresh-1, because the refused vault never stored refresh-1 and the load begins again from
    // what is stored.
    ASSERT_EQ(refreshBodies.size(), 2);
    EXPECT_TRUE(refreshBodies[0].contains("legacy-r"));
    EXPECT_TRUE(refreshBodies[1].contains("legacy-r")) << "the token stays where the older version left it";
    // The new token may reach the vault after load() has returned, hence the wait. Only then is
    // the legacy key expected to be gone, so that a copy of the token exists throughout.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return rig.vault.token == QStringLiteral("refresh-2"); }));
    EXPECT_FALSE(rig.preferences->contains(AccountStore::kLegacyRefreshTokenKey));
}

TEST_F(AccountStoreTest, AnEmptyVaultForASignedInGuestAsksTheFirstRunChoiceUntilContinueAsGuest)
{
    rig.preferences->seed(AccountStore::kUserIdKey, QStringLiteral("user-1"));
    rig.preferences->seed(AccountStore::kGuidKey, AccountStoreRig::kGuid);
    rig.load();
    ASSERT_EQ(store.status(), AccountStatus::guest);
    EXPECT_TRUE(store.needsFirstRunChoice());

    // Settles the question raised by the lost sign-in. As a device id is already stored, it must
    // be kept and no new one made.
    TestSupport::run(store.continueAsGuest());

    EXPECT_FALSE(store.needsFirstRunChoice());
    EXPECT_EQ(store.guid(), AccountStoreRig::kGuid) << "the stored id is kept";
}

TEST_F(AccountStoreTest, ContinueAsGuestMintsAndStoresADeviceIdOnce)
{
    // Nothing is seeded, so there is neither an account nor a device id. The id expected below is
    // the fixed one that the rig makes the store mint.
    rig.load();
    ASSERT_TRUE(store.needsFirstRunChoice());
    TestSupport::run(store.continueAsGuest());

    EXPECT_EQ(store.status(), AccountStatus::guest);
    EXPECT_EQ(store.guid(), AccountStoreRig::kGuid);
    EXPECT_EQ(rig.preferences->getString(AccountStore::kGuidKey), AccountStoreRig::kGuid);
    EXPECT_FALSE(store.needsFirstRunChoice());
}

TEST_F(AccountStoreTest, AnUnreadablePreferenceFileLeavesTheStatusUnknownAndWritesNothing)
{
    rig.preferences->setOpenError(QStringLiteral("prefs.json is not valid JSON"));
    rig.load();

    EXPECT_TRUE(store.settingsUnreadable());
    EXPECT_EQ(store.status(), AccountStatus::unknown);
    // A file that can't be parsed may still hold the user's data, so load() must stop before it
    // writes any key or touches the vault; otherwise it could overwrite settings it never read.
    EXPECT_TRUE(rig.preferences->writtenKeys().isEmpty());
    EXPECT_EQ(rig.vault.reads, 0);
}

TEST_F(AccountStoreTest, AVaultReadHeldOpenByAPromptKeepsTheEventLoopRunning)
{
    rig.vault.holdReads();
    rig.vault.token = QStringLiteral("refresh-saved");
    rig.answerRefresh(QStringLiteral("access-1"), QStringLiteral("refresh-1"));
    // Started rather than run, because the read stays open until releaseRead() and running it to
    // the end here would never return.
    auto loading = TestSupport::start(store.load(rig.preferences));

    bool timerFired = false;
    QTimer::singleShot(0, [&] { timerFired = true; });
    // The timer can fire only if control comes back to the event loop while the read is pending. A
    // read that blocked the thread would keep it from firing.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return timerFired; }));
    EXPECT_FALSE(loading->done);
    EXPECT_EQ(store.status(), AccountStatus::unknown);

    rig.vault.releaseRead();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return loading->done; }));
    EXPECT_EQ(store.status(), AccountStatus::signedIn);
}

TEST(AccountGuid, IsAVersion4UuidWhoseFirstCharacterNamesTheInstallClass)
{
    for (const char fill : {'\x00', '\xff', '\x5a'}) {
        // The source repeats one byte, which makes the id predictable. The extreme fills 0x00 and
        // 0xff show that the fixed positions are set by the function and don't come from the
        // random bytes.
        const SecureRandom::Source random = [fill](int count) { return QByteArray(count, fill); };
        for (const auto& [installClass, letter] : {std::pair{InstallClasses::kReal, u'a'},
                                                   std::pair{InstallClasses::kSynthetic, u'b'}}) {
            const QString guid = mintTypedInstallId(installClass, random);
            SCOPED_TRACE(guid.toStdString());
            ASSERT_EQ(guid.size(), 36);
            EXPECT_EQ(guid.front(), letter);
            // In the 8-4-4-4-12 layout the third group starts at index 8+1+4+1 = 14 and holds the
            // version; the fourth starts at 14+4+1 = 19, where the variant bits 10xx allow only 8,
            // 9, a or b.
            EXPECT_EQ(guid[14], u'4');
            EXPECT_TRUE(QStringLiteral("89ab").contains(guid[19]));
            EXPECT_EQ(guid.count(u'-'), 4);
            EXPECT_EQ(guid, guid.toLower());
        }
    }
    // Worked through with 0xff bytes: each digit would be f, but the first becomes the class
    // letter b, the version digit becomes 4, and the variant digit 1111 becomes 1011, which is b.
    EXPECT_EQ(mintTypedInstallId(InstallClasses::kSynthetic, [](int count) { return QByteArray(count, '\xff'); }),
              QStringLiteral("bfffffff-ffff-4fff-bfff-ffffffffffff"));
}

TEST_F(AccountStoreTest, ConcurrentCallsWithoutATokenShareOneRefresh)
{
    loadSessionWithoutAccessToken();
    // Taken after the failed start-up refresh, so the difference below counts only what the two
    // calls cause.
    const int before = rig.refreshes();
    rig.answerRefresh(QStringLiteral("access-2"), QStringLiteral("refresh-2"));
    auto record = std::make_shared<CallRecord>();

    auto first = TestSupport::start(store.authorized(callRecordingInto(record)));
    // Started while the first call's refresh is still open. The second call must wait for that
    // refresh, as a single answer is queued and both have to end up with access-2.
    auto second = TestSupport::start(store.authorized(callRecordingInto(record)));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return first->done && second->done; }));

    EXPECT_EQ(rig.refreshes() - before, 1);
    EXPECT_EQ(first->result, QStringLiteral("access-2"));
    EXPECT_EQ(second->result, QStringLiteral("access-2"));
}

TEST_F(AccountStoreTest, A401IsRetriedOnceAfterOneRefreshAndASecond401ReachesTheCaller)
{
    loadSavedSession();
    rig.answerRefresh(QStringLiteral("access-2"), QStringLiteral("refresh-2"));
    auto record = std::make_shared<CallRecord>();
    // One refusal: access-1 is refused, the store refreshes, and the second run succeeds with
    // access-2.
    record->refusals = 1;

    EXPECT_EQ(TestSupport::run(store.authorized(callRecordingInto(record))), QStringLiteral("access-2"));
    EXPECT_EQ(record->tokens, (QStringList{QStringLiteral("access-1"), QStringLiteral("access-2")}));
    EXPECT_EQ(rig.refreshes(), 2) << "the start-up refresh and one after the 401";

    rig.answerRefresh(QStringLiteral("access-3"), QStringLiteral("refresh-3"));
    // Two refusals: access-2 is refused, a refresh brings access-3, and that is refused too. The
    // store must then give up instead of refreshing again, which keeps the total at three
    // refreshes.
    record->refusals = 2;
    const std::optional<AuthApiError> failure = authFailureOf(store.authorized(callRecordingInto(record)));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->error(), QStringLiteral("unauthorized"));
    EXPECT_EQ(failure->status(), 401);
    EXPECT_EQ(rig.refreshes(), 3);
    // A refused call is no verdict on the session: the refresh token was accepted just before, so
    // the account stays signed in.
    EXPECT_EQ(store.status(), AccountStatus::signedIn);
}

TEST_F(AccountStoreTest, AStaleViewDuringTheRefreshFailsTheCallWithoutRunningIt)
{
    loadSessionWithoutAccessToken();
    rig.answerRefresh(QStringLiteral("access-2"), QStringLiteral("refresh-2"));
    auto record = std::make_shared<CallRecord>();
    bool current = true;
    const int before = rig.refreshes();

    auto call = TestSupport::start(store.authorized(callRecordingInto(record), [&] { return current; }));
    // Flipped after the call has started and while its refresh is pending, so the view turns stale
    // between asking for a token and using it. The predicate reads this local by reference, so the
    // test must not return before the call is done.
    current = false;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return call->done; }));

    // The refresh still completes and counts; only the caller's function is held back.
    EXPECT_EQ(rig.refreshes() - before, 1);
    ASSERT_TRUE(call->failure);
    try {
        std::rethrow_exception(call->failure);
    } catch (const AuthApiError& error) {
        EXPECT_EQ(error.error(), QStringLiteral("no_session"));
        EXPECT_EQ(error.detail(), QStringLiteral("account changed during the call"));
    }
    EXPECT_TRUE(record->tokens.isEmpty());
}

TEST_F(AccountStoreTest, ASuspendedAccountKeepsItsSessionOn403AndIsSignedOutOn401)
{
    struct Case {
        const char* name;
        int status;
        AccountStatus after;
        std::optional<SignOutReason> notice;
    };
    // Both answers carry the same error text, so the HTTP status alone decides between keeping the
    // session and ending it with a notice.
    for (const Case& c : {Case{"403", 403, AccountStatus::signedIn, std::nullopt},
                          Case{"401", 401, AccountStatus::signedOut, SignOutReason::accountSuspended}}) {
        SCOPED_TRACE(c.name);
        AccountStoreRig r;
        r.preferences->seed(AccountStore::kUserIdKey, QStringLiteral("user-1"));
        r.vault.token = QStringLiteral("refresh-saved");
        r.cloud.answerNextAt(AccountStoreRig::kRefreshPath, {c.status, R"({"error":"account_suspended"})"});
        TestSupport::run(r.store.load(r.preferences));

        EXPECT_EQ(r.store.status(), c.after);
        EXPECT_EQ(r.store.signOutNotice() ? std::optional(r.store.signOutNotice()->reason) : std::nullopt, c.notice);
        // The vault token must follow the status: kept with the session on 403, erased on 401.
        EXPECT_EQ(r.vault.token.has_value(), c.after == AccountStatus::signedIn);
    }
}

TEST_F(AccountStoreTest, TwoDismissalsOfTheSameNoticeNotifyOnce)
{
    loadSavedSession({401, R"({"error":"invalid_refresh"})"});
    ASSERT_TRUE(store.signOutNotice());
    EXPECT_EQ(store.signOutNotice()->reason, SignOutReason::expired);
    // A copy, because the first dismissal clears the notice in the store while the second still
    // needs a value to pass.
    const SignOutNotice notice = *store.signOutNotice();
    // Attached after the load, so the signals of the start-up are not counted. The second
    // dismissal finds no matching notice and must stay silent.
    QSignalSpy changes(&store, &AccountStore::changed);

    store.dismissSignOutNotice(notice);
    store.dismissSignOutNotice(notice);

    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(store.signOutNotice());
}

TEST_F(AccountStoreTest, ARefreshAnsweredAfterSignOutIsDropped)
{
    loadSessionWithoutAccessToken();
    rig.answerRefresh(QStringLiteral("access-late"), QStringLiteral("refresh-late"));
    auto record = std::make_shared<CallRecord>();

    auto call = TestSupport::start(store.authorized(callRecordingInto(record)));
    // Signs out while the refresh is unanswered. The answer then belongs to a session that has
    // ended, so it must neither restore the sign-in nor fill the vault.
    TestSupport::run(store.signOut());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return call->done; }));

    ASSERT_TRUE(call->failure);
    try {
        std::rethrow_exception(call->failure);
    } catch (const AuthApiError& error) {
        EXPECT_EQ(error.error(), QStringLiteral("no_session"));
        EXPECT_EQ(error.detail(), QStringLiteral("session changed during refresh"));
    }
    // No device id was seeded, so the store ends signed out here and not as a guest.
    EXPECT_EQ(store.status(), AccountStatus::signedOut);
    EXPECT_FALSE(rig.vault.token) << "the late answer stored nothing";
    EXPECT_TRUE(record->tokens.isEmpty());
}

TEST_F(AccountStoreTest, SigningOutDuringAGoogleSignInFailsTheSignIn)
{
    rig.load();
    rig.cloud.answerNextAt("/v1/google/signin",
                           {200, TestSupport::accountSessionBody(QStringLiteral("access-g"), QStringLiteral("refresh-g"),
                                                                 QStringLiteral("user-g"))});

    auto signingIn = TestSupport::start(store.signInWithGoogleIdToken(QStringLiteral("id-token")));
    // Begins while the provider sign-in waits for its answer. Although the server answers with a
    // good session, the later sign-out wins: no token and no provider hint may remain.
    TestSupport::run(store.signOut());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return signingIn->done; }));

    ASSERT_TRUE(signingIn->failure);
    try {
        std::rethrow_exception(signingIn->failure);
    } catch (const AuthApiError& error) {
        EXPECT_EQ(error.error(), QStringLiteral("no_session"));
        EXPECT_EQ(error.detail(), QStringLiteral("sign-out began during provider sign-in"));
    }
    EXPECT_EQ(store.status(), AccountStatus::signedOut);
    EXPECT_FALSE(rig.vault.token);
    EXPECT_FALSE(store.providerHint());
}

TEST_F(AccountStoreTest, AGoogleSignInIsAdoptedAndRemembersItsProvider)
{
    rig.load();
    rig.cloud.answerNextAt("/v1/google/signin",
                           {200, TestSupport::accountSessionBody(QStringLiteral("access-g"), QStringLiteral("refresh-g"),
                                                                 QStringLiteral("user-g"))});
    TestSupport::run(store.signInWithGoogleIdToken(QStringLiteral("id-token")));

    EXPECT_EQ(store.status(), AccountStatus::signedIn);
    EXPECT_EQ(store.userId(), QStringLiteral("user-g"));
    // Adoption reaches beyond memory: the refresh token goes to the vault, the account id and the
    // provider to the preferences, where the next load() looks for them.
    EXPECT_EQ(rig.vault.token, QStringLiteral("refresh-g"));
    EXPECT_EQ(rig.preferences->getString(AccountStore::kUserIdKey), QStringLiteral("user-g"));
    EXPECT_EQ(rig.preferences->getString(AccountStore::kProviderHintKey), QStringLiteral("google"));
}

TEST_F(AccountStoreTest, RetryingAVaultReadRegainsTheSessionOrRecordsThatItIsGone)
{
    struct Case {
        const char* name;
        std::optional<QString> token;
        bool regained;
        AccountStatus status;
        std::optional<VaultReadFailure> failure;
    };
    const std::vector<Case> cases{
        {"token", QStringLiteral("refresh-saved"), true, AccountStatus::signedIn, std::nullopt},
        {"empty", std::nullopt, false, AccountStatus::signedOut,
         VaultReadFailure{QStringLiteral("keychain"), true, QStringLiteral("the vault reads empty on retry")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AccountStoreRig r;
        r.preferences->seed(AccountStore::kUserIdKey, QStringLiteral("user-1"));
        r.vault.readFailure = TokenVaultError(QStringLiteral("read"), QStringLiteral("vault_error: locked"), false);
        TestSupport::run(r.store.load(r.preferences));
        ASSERT_TRUE(r.store.vaultReadFailure());
        // Only a failure that isn't permanent is worth a retry, so the case has to start from one.
        ASSERT_FALSE(r.store.vaultReadFailure()->permanent);

        r.vault.readFailure.reset();
        r.vault.token = c.token;
        // Queued in both cases, but used only when the retry finds a token; an empty vault leaves
        // nothing to refresh with.
        r.answerRefresh(QStringLiteral("access-1"), QStringLiteral("refresh-1"));
        EXPECT_EQ(TestSupport::run(r.store.retryVaultRead()), c.regained);

        EXPECT_EQ(r.store.status(), c.status);
        EXPECT_EQ(r.store.vaultReadFailure(), c.failure);
        EXPECT_EQ(r.refreshes(), c.regained ? 1 : 0);
        // Once the retry has settled the matter either way, with the session back or the loss
        // recorded as permanent, another one must report false.
        EXPECT_FALSE(TestSupport::run(r.store.retryVaultRead())) << "nothing left to retry";
    }
}

TEST_F(AccountStoreTest, SignOutRevokesTheTokenThenClearsTheSessionAndPairingEvenWhenTheRevokeFails)
{
    // The server's answer may change only the log. A failed revoke must not leave the user signed
    // in on this device, so the local checks below are the same for 200 and 500.
    for (const int revokeStatus : {200, 500}) {
        SCOPED_TRACE(revokeStatus);
        AppLogCapture caseLog;
        AccountStoreRig r;
        // With a device id stored, signing out leads back to guest.
        r.preferences->seed(AccountStore::kGuidKey, AccountStoreRig::kGuid);
        r.preferences->seed(PairingCredentialStore::kIdKey, QStringLiteral("pairing-1"));
        r.preferences->seed(PairingCredentialStore::kAccountKey, QStringLiteral("user-1"));
        r.secrets.items.insert(FakeSecureStore::key(SecureItems::kPairingSecret), "secret");
        r.signIn(QStringLiteral("user-1"), QStringLiteral("access-1"));
        r.cloud.answerNextAt("/v1/token/revoke", {revokeStatus, revokeStatus == 200 ? R"({"ok":true})" : R"({"error":"server_error"})"});

        TestSupport::run(r.store.signOut());

        ASSERT_EQ(r.cloud.requestsTo("/v1/token/revoke"), 1);
        EXPECT_EQ(r.store.status(), AccountStatus::guest);
        EXPECT_FALSE(r.store.userId());
        EXPECT_FALSE(r.vault.token);
        EXPECT_FALSE(r.preferences->contains(AccountStore::kUserIdKey));
        EXPECT_FALSE(r.preferences->contains(PairingCredentialStore::kIdKey));
        EXPECT_TRUE(r.secrets.items.isEmpty()) << "the pairing secret is gone";
        EXPECT_EQ(r.google.clears, 1);
        EXPECT_EQ(caseLog.contains(QStringLiteral("revoke failed — clearing the local session anyway")),
                  revokeStatus != 200);
        EXPECT_TRUE(caseLog.contains(QStringLiteral("account_session_stage {\"stage\":\"signed_out\"")));
    }
}

TEST_F(AccountStoreTest, AGuidTakenByItsRecordedOwnerIsAbsorbedWithoutOwnerAndDeletionForgetsTheAbsorbedGuid)
{
    rig.preferences->seed(AccountStore::kGuidKey, AccountStoreRig::kGuid);
    rig.preferences->seed(AccountStore::kGuidAbsorbedKey, true);
    // The recorded owner is the account that signs in next. When the server then answers
    // guid_taken, the owner mark must go while the absorbed mark stays.
    rig.preferences->seed(AccountStore::kGuidAbsorbedOwnerKey, QStringLiteral("user-1"));
    rig.signIn(QStringLiteral("user-1"), QStringLiteral("access-1"));
    rig.cloud.answerNextAt("/v1/guid/convert", {409, R"({"error":"guid_taken"})"});

    const std::optional<AuthApiError> taken = authFailureOf(store.convertGuidToAccount());
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->error(), QStringLiteral("guid_taken"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !rig.preferences->contains(AccountStore::kGuidAbsorbedOwnerKey); }));
    EXPECT_TRUE(store.guidAbsorbed());
    EXPECT_FALSE(store.guidAbsorbedOwner());

    // Converting again marks this account as the owner; deleting it forgets both keys.
    TestSupport::run(store.convertGuidToAccount());
    // The store shows the owner at once, while the preference is awaited because its write may
    // come later. Waiting also makes sure that the key exists before the deletion has to remove
    // it.
    EXPECT_EQ(store.guidAbsorbedOwner(), QStringLiteral("user-1"));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return rig.preferences->getString(AccountStore::kGuidAbsorbedOwnerKey) == QStringLiteral("user-1"); }));
    rig.cloud.answerNextAt("/v1/account/delete", {200, R"({"apple_revoke":"none","google_revoke":"none"})"});

    TestSupport::run(store.deleteAccount());

    EXPECT_EQ(store.status(), AccountStatus::guest);
    EXPECT_FALSE(store.guidAbsorbed());
    EXPECT_FALSE(rig.preferences->contains(AccountStore::kGuidAbsorbedKey));
    EXPECT_FALSE(rig.preferences->contains(AccountStore::kGuidAbsorbedOwnerKey));
    EXPECT_EQ(store.guid(), AccountStoreRig::kGuid) << "the device id itself is kept";
    EXPECT_FALSE(rig.vault.token);

    // Read at the very end from the fixture's log, which has been capturing since before the rig
    // was built, so sign-in, conversion and deletion are covered together.
    const QString written = log.lines().join(u'\n');
    for (const char* token : {"access-1", "refresh-0", "refresh-saved"})
        EXPECT_FALSE(written.contains(QString::fromLatin1(token))) << token;
}

}  // namespace
