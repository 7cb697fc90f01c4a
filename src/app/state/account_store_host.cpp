// The binding half of the account store: the session held by the engine on
// this computer.
#include "state/account_store.h"

#include "platform/preference_store.h"
#include "services/pairing/pairing_credential_store.h"
#include "state/account_token_storage.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"

namespace {

const QString kHostAccountTag = QStringLiteral("account");
const QString kSwitchedAccountNotice =
    QStringLiteral("This computer is signed in to a different account. Quorbel switched to that account.");

// Picks out the codes after which a token is treated as never shown to the engine, so the app may
// go on holding it with no hand-off mark. With a code outside this list the engine may already
// have the token.
bool refusedBeforePresenting(const QString& code)
{
    return code == QStringLiteral("local_host_only") || code == QStringLiteral("not_available")
        || code == QStringLiteral("bad_request");
}

// The caller chooses the code, so an engine refusal can surface as "network" or "no_session" while
// its own text stays in the message.
AuthApiError hostRefusal(const QString& code, const HostSessionError& refusal)
{
    return AuthApiError(code, std::nullopt, refusal.toString());
}

}  // namespace

// Queues bindings one behind another. _binding is replaced before anything is awaited, so with
// calls A, B and C in quick succession B waits for A's marker and C for B's, and no two run bind()
// at once.
QCoro::Task<void> AccountStore::bindHost(std::shared_ptr<EngineHostSession> session, std::function<bool()> canBind)
{
    const std::shared_ptr<SettleOnce<bool>> previous = _binding;
    const auto mine = std::make_shared<SettleOnce<bool>>();
    _binding = mine;
    // recheckHostAccount compares this count across its own wait to notice that a binding began
    // meanwhile.
    ++_bindingsStarted;
    QCoro::Task<void> running = runBinding(previous, mine, std::move(session), std::move(canBind));
    co_await running;
}

QCoro::Task<void> AccountStore::runBinding(std::shared_ptr<SettleOnce<bool>> previous,
                                           std::shared_ptr<SettleOnce<bool>> mine,
                                           std::shared_ptr<EngineHostSession> session, std::function<bool()> canBind)
{
    // The store can be destroyed while a coroutine is suspended, so members are touched after a
    // co_await only once this pointer is found non-null. The other coroutines here follow the same
    // pattern.
    QPointer<AccountStore> self(this);
    if (previous && !previous->isSettled())
        co_await previous->wait();
    // canBind is asked after the wait, so it answers for the moment this binding gets its turn. An
    // empty function counts as yes.
    if (self && (!canBind || canBind())) {
        try {
            QCoro::Task<void> binding = bind(std::move(session));
            co_await binding;
        } catch (const std::exception& error) {
            AppLog::w(kHostAccountTag, QStringLiteral("host bind did not complete — keeping this app's own identity"),
                      QString::fromUtf8(error.what()));
            if (self)
                _hostSession.reset();
        }
    }
    // Settled whether bind() ran, was skipped or threw a std::exception, and even if the store is
    // gone; otherwise the next binding in the queue would wait forever. The marker is a shared
    // local, so no member is needed.
    mine->settle(true);
    // A later call may have put its own marker here already; clearing that one would let a further
    // binding start without waiting for it.
    if (self && _binding == mine)
        _binding.reset();
}

// Without a refresh token the store takes on whatever account the engine reports. With a token and
// a user id it offers both to the engine, and with a token but no id it stays on its own session.
QCoro::Task<void> AccountStore::bind(std::shared_ptr<EngineHostSession> session)
{
    QPointer<AccountStore> self(this);
    // Taken before the first wait. If _generation has moved by the time the engine answers, the
    // answer belongs to a session that has since ended and is not applied.
    const std::uint64_t generation = _generation;
    // A running refresh is allowed to finish first, so the token and user id read below are the
    // ones it leaves behind.
    if (const std::shared_ptr<Flight> flight = _refreshInFlight; flight && !flight->isSettled())
        (void)co_await flight->wait();
    if (!self)
        co_return;
    _accessToken.reset();
    // The hand-off needs the id: *_userId is dereferenced further down and must not be empty.
    if (_refreshToken && !_userId) {
        AppLog::w(kHostAccountTag,
                  QStringLiteral("host bind: a local session without an account id cannot be handed over — keeping it"));
        _hostSession.reset();
        co_return;
    }
    std::optional<HostSessionError> failure;
    if (!_refreshToken) {
        QCoro::Task<HostResult<HostAccountState>> reading = session->status();
        const HostResult<HostAccountState> state = co_await reading;
        if (!self)
            co_return;
        if (state) {
            // The connection is kept even when the generation has moved; only the account state
            // read through it is discarded.
            _hostSession = session;
            if (generation != _generation)
                co_return;
            QCoro::Task<void> applying = applyHostState(*state, SignOutReason::signedOutOnComputer);
            co_await applying;
            co_return;
        }
        failure = state.error();
    } else {
        // The token and id are passed by value, so the hand-off can later compare its own copy
        // with whatever _refreshToken holds by then.
        QCoro::Task<std::optional<HostSessionError>> handing =
            migrateToHost(session, *_refreshToken, *_userId, generation);
        failure = co_await handing;
        if (!self)
            co_return;
    }
    // None does not have to mean that the engine accepted the token: migrateToHost also returns
    // none for refusals it has already dealt with. A failure left here means the app goes on with
    // its own session.
    if (!failure)
        co_return;
    AppLog::w(kHostAccountTag, QStringLiteral("host bind did not complete — keeping this app's own identity"),
              failure->toString());
    _hostSession.reset();
    if (failure->code == QStringLiteral("account_deleted") && _refreshToken) {
        // The engine may only know of another account's deletion; the cloud
        // tells whether this one is gone, and signs it out if so.
        startDetached(refreshAccessToken(), kHostAccountTag, QStringLiteral("refreshing after a refused hand-off"));
    }
}

// Sorts the engine's answer into three outcomes: the token was taken, the token is finished and
// the engine's state applies, or the app keeps the token. Only the last returns the refusal, which
// makes bind() let go of the connection.
QCoro::Task<std::optional<HostSessionError>> AccountStore::migrateToHost(std::shared_ptr<EngineHostSession> session,
                                                                         QString token, QString userId,
                                                                         std::uint64_t generation)
{
    QPointer<AccountStore> self(this);
    // The mark goes up before the token is sent, because from then on the engine may hold it even
    // if no answer arrives. Saving the mark is only started here, not awaited.
    setHandoffPending(token, true);
    QCoro::Task<HostResult<HostAdoptResult>> handing = session->adoptSession(token, userId);
    const HostResult<HostAdoptResult> result = co_await handing;
    if (!self)
        co_return std::nullopt;
    if (result) {
        // Comes before the generation check: the engine now owns the session, so the local copy
        // has to go even when the rest of the answer is out of date.
        dropHeldRefreshToken(token);
        _hostSession = session;
        if (generation != _generation)
            co_return std::nullopt;
        AppLog::i(kHostAccountTag, result->adopted
                                       ? QStringLiteral("session moved to this computer's engine")
                                       : QStringLiteral("engine already signed in to this account — local copy dropped"));
        QCoro::Task<void> applying = applyHostState(result->state, std::nullopt);
        co_await applying;
        co_return std::nullopt;
    }
    const HostSessionError refusal = result.error();
    const QString& code = refusal.code;
    if (code == QStringLiteral("engine_claimed_other_account")) {
        // Without a revoked family the app's own session still stands, so the mark is lifted and
        // the token kept. With one, the held token is dropped and the app follows the engine's
        // account, leaving a notice for the user.
        if (!refusal.appFamilyRevoked) {
            setHandoffPending(token, false);
            co_return refusal;
        }
        dropHeldRefreshToken(token);
        _hostNotice = kSwitchedAccountNotice;
        _hostSession = session;
        if (generation != _generation)
            co_return std::nullopt;
        QCoro::Task<void> applying = applyRefusalState(session, refusal, std::nullopt);
        co_await applying;
        co_return std::nullopt;
    }
    // Either code ends the held token, but the connection stays. If the engine then proves to have
    // no account, a user who was signed in gets the "expired" notice.
    if (code == QStringLiteral("invalid_refresh") || code == QStringLiteral("handoff_stranded")) {
        dropHeldRefreshToken(token);
        _hostSession = session;
        if (generation != _generation)
            co_return std::nullopt;
        QCoro::Task<void> applying = applyRefusalState(session, refusal, SignOutReason::expired);
        co_await applying;
        co_return std::nullopt;
    }
    // An engine that reports an account deletion did not take the token
    // either: the application keeps it, and the cloud decides.
    if (refusedBeforePresenting(code) || code == QStringLiteral("account_deleted"))
        setHandoffPending(token, false);
    // With any other code the mark stays up, since it is not known whether the engine took the
    // token.
    co_return refusal;
}

// Applies the account state that came with a refusal, or asks the engine for it when the refusal
// carried none.
QCoro::Task<void> AccountStore::applyRefusalState(std::shared_ptr<EngineHostSession> session,
                                                  HostSessionError refusal, std::optional<SignOutReason> involuntary)
{
    QPointer<AccountStore> self(this);
    std::optional<HostAccountState> state = refusal.state;
    if (!state) {
        // Only this branch waits before applying, so only here can a newer change slip in between.
        // A failed read leaves the current identity untouched.
        const std::uint64_t generation = _generation;
        QCoro::Task<HostResult<HostAccountState>> reading = session->status();
        const HostResult<HostAccountState> read = co_await reading;
        if (!self || generation != _generation)
            co_return;
        if (!read) {
            AppLog::w(kHostAccountTag, QStringLiteral("could not read this computer's account state"),
                      read.error().toString());
            co_return;
        }
        state = *read;
    }
    QCoro::Task<void> applying = applyHostState(*state, involuntary);
    co_await applying;
}

// Brings the store in line with the engine's state, which is claimed, unclaimed or deleted. A
// given `involuntary` reason allows a sign-out notice; none means the change needs no explaining
// to the user. Fields change before the first wait, so other code never sees the new state half
// applied.
QCoro::Task<void> AccountStore::applyHostState(HostAccountState state, std::optional<SignOutReason> involuntary)
{
    QPointer<AccountStore> self(this);
    if (state.claimed) {
        _userId = state.userId;
        _status = AccountStatus::signedIn;
        _vaultReadFailure.reset();
        _signOutNotice.reset();
        // A claimed state must carry a user id, as it is dereferenced here. The id and the
        // host-bound flag are saved in one queued step.
        QCoro::Task<void> writing = persistLogged(
            [userId = *state.userId](std::shared_ptr<PreferenceStore> store) {
                return AccountTokenStorage::writePreferences(std::move(store),
                                                             {{kUserIdKey, userId}, {kHostBoundKey, true}});
            },
            QStringLiteral("the engine's account"));
        startDisplayRefresh();
        // Listeners hear of the change as soon as memory is up to date, without waiting for the
        // save to finish.
        notifyChanged();
        co_await writing;
        co_return;
    }
    if (!state.deletedAccountHash) {
        // Must run before _userId is reset: a notice is due only if someone was signed in.
        if (involuntary && _userId)
            noteInvoluntarySignOut(*involuntary);
        _userId.reset();
        // A token still held keeps the app signed in on its own session. Without one, a guid makes
        // it a guest, and with neither it is signed out.
        _status = _refreshToken ? AccountStatus::signedIn : _guid ? AccountStatus::guest : AccountStatus::signedOut;
        QCoro::Task<void> writing = persistLogged(
            [](std::shared_ptr<PreferenceStore> store) {
                return AccountTokenStorage::writePreferences(std::move(store),
                                                             {{kUserIdKey, std::nullopt}, {kHostBoundKey, std::nullopt}});
            },
            QStringLiteral("the engine's unclaimed state"));
        notifyChanged();
        co_await writing;
        co_return;
    }
    // The hash may belong to another account, in which case nothing held here changes.
    if (!state.deletionMatches(_userId))
        co_return;
    // Whatever reason the caller gave, the notice names the deletion.
    if (involuntary)
        noteInvoluntarySignOut(SignOutReason::accountDeleted);
    // Raised before the clearing starts, so calls still waiting with the old number drop their
    // results instead of restoring the cleared account.
    ++_generation;
    QCoro::Task<void> clearingProvider = clearProviderCredentials();
    QCoro::Task<void> clearing = clearSession();
    co_await clearing;
    co_await clearingProvider;
}

// Does nothing when `token` is no longer the held one, so a late answer about an old token cannot
// mark a newer one. An unchanged mark causes no write.
void AccountStore::setHandoffPending(const QString& token, bool pending)
{
    if (_refreshToken != token || _handoffPending == pending)
        return;
    _handoffPending = pending;
    // Lowering the mark removes the key instead of storing false.
    const std::optional<PreferenceValue> value = pending ? std::optional<PreferenceValue>(true) : std::nullopt;
    startDetached(persistLogged(
                      [value](std::shared_ptr<PreferenceStore> store) {
                          return AccountTokenStorage::writePreferences(std::move(store), {{kHandoffPendingKey, value}});
                      },
                      QStringLiteral("the hand-off mark")),
                  kHostAccountTag, QStringLiteral("saving the hand-off mark"));
}

// The token is compared first so that a newer one survives a late answer about its predecessor.
// Memory is emptied at once, while removal from storage runs detached and takes the saved mark
// with it.
void AccountStore::dropHeldRefreshToken(const QString& token)
{
    if (_refreshToken != token)
        return;
    _refreshToken.reset();
    _accessToken.reset();
    _handoffPending = false;
    startDetached(persistLogged(
                      [vault = _vault](std::shared_ptr<PreferenceStore> store) {
                          return AccountTokenStorage::removeRefreshToken(std::move(store), vault,
                                                                         {{kHandoffPendingKey, std::nullopt}});
                      },
                      QStringLiteral("the handed-over session")),
                  kHostAccountTag, QStringLiteral("dropping the handed-over token"));
}

// Returns the engine's access token or throws. Depending on the refusal it first updates the
// store, so by the time the caller sees the error the account may already have changed.
QCoro::Task<QString> AccountStore::hostAccessToken(std::shared_ptr<EngineHostSession> session)
{
    QPointer<AccountStore> self(this);
    const std::uint64_t generation = _generation;
    const std::optional<QString> userId = _userId;
    QCoro::Task<HostResult<QString>> asking = session->accessToken();
    const HostResult<QString> token = co_await asking;
    // Needs no member, so a token that arrives after the store is gone is still returned.
    if (token)
        co_return *token;
    const HostSessionError refusal = token.error();
    const QString& code = refusal.code;
    if (!self)
        throw hostRefusal(refusal.isTransient() ? QStringLiteral("network") : code, refusal);
    // False once the session has ended or another connection has replaced this one; the refusal is
    // then thrown without touching the account.
    const bool current = generation == _generation && _hostSession == session;
    if (code == QStringLiteral("account_deleted")) {
        const std::optional<HostAccountState>& state = refusal.state;
        // Signed in as A, a refusal whose hash matches only B leaves A signed in, though this call
        // still fails. A refusal without a hash is taken to mean the account that made the
        // request.
        if (current && _userId == userId
            && (!state || !state->deletedAccountHash || state->deletionMatches(userId))) {
            noteInvoluntarySignOut(SignOutReason::accountDeleted);
            ++_generation;
            QCoro::Task<void> clearingProvider = clearProviderCredentials();
            QCoro::Task<void> clearing = clearSession();
            co_await clearing;
            co_await clearingProvider;
        }
        throw hostRefusal(code, refusal);
    }
    // The caller gets "no_session" either way; the two codes differ only in the notice. A refusal
    // without a state is treated as an unclaimed engine.
    if (code == QStringLiteral("not_signed_in") || code == QStringLiteral("session_rejected")) {
        if (current) {
            QCoro::Task<void> applying = applyHostState(
                refusal.state.value_or(HostAccountState::unclaimed()),
                code == QStringLiteral("session_rejected") ? SignOutReason::expired : SignOutReason::signedOutOnComputer);
            co_await applying;
        }
        throw hostRefusal(QStringLiteral("no_session"), refusal);
    }
    throw hostRefusal(refusal.isTransient() ? QStringLiteral("network") : code, refusal);
}

// Offers a fresh sign-in to the engine before the app stores it. A normal return means that the
// engine took it or the app adopted it itself; otherwise it throws. session.userId must be set.
QCoro::Task<void> AccountStore::handNewSessionToHost(std::shared_ptr<EngineHostSession> host, AuthSession session,
                                                     std::uint64_t generation)
{
    QPointer<AccountStore> self(this);
    QCoro::Task<HostResult<HostAdoptResult>> handing = host->adoptSession(session.refreshToken, *session.userId);
    const HostResult<HostAdoptResult> result = co_await handing;
    if (!self)
        throw AuthApiError::noSession();
    if (result) {
        if (generation == _generation && _hostSession == host) {
            QCoro::Task<void> applying = applyHostState(result->state, std::nullopt);
            co_await applying;
        }
        co_return;
    }
    const HostSessionError refusal = result.error();
    const QString& code = refusal.code;
    // Checked before the refusal is looked at, so a sign-in overtaken by a sign-out is not adopted
    // by the app below.
    if (generation != _generation)
        throw AuthApiError(QStringLiteral("no_session"), std::nullopt,
                           QStringLiteral("sign-out began during provider sign-in"));
    if (code == QStringLiteral("engine_claimed_other_account")) {
        // The fresh session is still alive but nobody will keep it, so it is revoked at the cloud.
        // A failed revoke is only logged, and the caller still gets the engine's refusal. The
        // local `api` pointer keeps the object alive during the wait.
        if (!refusal.appFamilyRevoked) {
            const std::shared_ptr<const AuthApi> api = _api;
            try {
                QCoro::Task<void> revoking = api->revoke(session.refreshToken);
                co_await revoking;
            } catch (const AuthApiError& error) {
                AppLog::w(kHostAccountTag, QStringLiteral("could not revoke the refused sign-in"),
                          QString::fromUtf8(error.what()));
            }
            if (!self)
                throw hostRefusal(code, refusal);
        }
        // Although the sign-in fails, the store follows the account the engine reported with the
        // refusal.
        if (refusal.state) {
            QCoro::Task<void> applying = applyHostState(*refusal.state, std::nullopt);
            co_await applying;
        }
        throw hostRefusal(code, refusal);
    }
    if (code == QStringLiteral("invalid_refresh") || code == QStringLiteral("handoff_stranded")) {
        if (refusal.state) {
            QCoro::Task<void> applying = applyHostState(*refusal.state, std::nullopt);
            co_await applying;
        }
        throw hostRefusal(code, refusal);
    }
    // From here on the app holds the session itself, with no engine connection until a later
    // binding.
    _hostSession.reset();
    const bool neverSeen = refusedBeforePresenting(code);
    AppLog::w(kHostAccountTag,
              neverSeen ? QStringLiteral("engine refused the hand-off — keeping the session in the app")
                        : QStringLiteral("engine hand-off outcome unknown — holding the session for the engine to "
                                         "resolve on the next connect"),
              refusal.toString());
    // The last argument tells whether the engine may have the token: false after "bad_request",
    // true after a code refusedBeforePresenting does not list.
    QCoro::Task<void> adopting = adoptSession(std::move(session), generation, !neverSeen);
    co_await adopting;
}

QCoro::Task<void> AccountStore::signOutOfHost(std::shared_ptr<EngineHostSession> session)
{
    QPointer<AccountStore> self(this);
    QCoro::Task<HostResult<HostAccountState>> signingOut = session->signOut();
    const HostResult<HostAccountState> state = co_await signingOut;
    if (!self)
        co_return;
    if (state) {
        QCoro::Task<void> applying = applyHostState(*state, std::nullopt);
        co_await applying;
        if (!self)
            co_return;
        // Pairing credentials are cleared only after the engine confirms the sign-out; every
        // refusal below leaves them in place.
        if (PairingCredentialStore* pairing = _pairing) {
            QCoro::Task<void> unpairing = pairing->clear();
            co_await unpairing;
        }
        co_return;
    }
    const HostSessionError refusal = state.error();
    // The state that came with a partial sign-out is still applied, and the caller gets the error
    // as well.
    if (refusal.code == QStringLiteral("sign_out_incomplete") && refusal.state) {
        QCoro::Task<void> applying = applyHostState(*refusal.state, std::nullopt);
        co_await applying;
    }
    throw hostRefusal(refusal.isTransient() ? QStringLiteral("network") : refusal.code, refusal);
}

// Returns true when the store agrees with the engine or has just been brought into line, and false
// when there is no connection, the read failed or its answer was outdated.
QCoro::Task<bool> AccountStore::recheckHostAccount()
{
    QPointer<AccountStore> self(this);
    // A binding in progress may still replace _hostSession, so it has to finish before the
    // connection is read.
    QCoro::Task<void> binding = awaitBinding();
    co_await binding;
    if (!self)
        co_return false;
    const std::shared_ptr<EngineHostSession> session = _hostSession;
    if (!session)
        co_return false;
    const std::uint64_t generation = _generation;
    const std::optional<QString> userId = _userId;
    const AccountStatus status = _status;
    const std::uint64_t bindings = _bindingsStarted;
    QCoro::Task<HostResult<HostAccountState>> reading = session->status();
    const HostResult<HostAccountState> state = co_await reading;
    if (!self)
        co_return false;
    if (!state) {
        AppLog::w(kHostAccountTag,
                  QStringLiteral("could not re-read this computer's account state; keeping the shown identity"),
                  state.error().toString());
        co_return false;
    }
    // The answer describes the moment of asking. If the user began signing out or a binding
    // started during the read, applying it would overwrite the newer change.
    if (generation != _generation || session != _hostSession || userId != _userId || status != _status
        || _userSignOutDepth > 0 || bindings != _bindingsStarted) {
        AppLog::i(kHostAccountTag, QStringLiteral("account re-read overtaken by a newer change — dropped"));
        co_return false;
    }
    // Agreement ends here with no write and no notification. The same user id with a status other
    // than signedIn does not count as agreement and is applied below.
    if ((state->claimed && _status == AccountStatus::signedIn && state->userId == _userId)
        || (!state->claimed && !_userId))
        co_return true;
    AppLog::i(kHostAccountTag, QStringLiteral("engine account state changed since bind — applying"), state->toString());
    QCoro::Task<void> applying = applyHostState(*state, SignOutReason::signedOutOnComputer);
    co_await applying;
    co_return true;
}
