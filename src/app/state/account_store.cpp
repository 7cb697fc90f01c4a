/*
 * Keeps who is signed in on this device and derives one status for its listeners. The load step
 * fills the state from the preferences and the token vault; new sessions enter through
 * adoptSession and leave through clearSession. Sign-outs raise _generation, and a call that noted
 * the number before waiting drops its result when the number has moved. Saves queue behind one
 * another in persist, and token refreshes of one generation share a single flight. The coroutines
 * watch the store through a QPointer and leave its members alone once it is destroyed during a
 * wait.
 */
#include "state/account_store.h"

#include "state/account_token_storage.h"
#include "platform/preference_store.h"
#include "services/accounts/account_diagnostic_nonce.h"
#include "services/accounts/google_sign_in_adapter.h"
#include "services/accounts/refresh_token_vault.h"
#include "services/accounts/token_vault_error.h"
#include "services/identity/install_identity.h"
#include "services/identity/install_ids.h"
#include "services/pairing/pairing_credential_store.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/short_id.h"

#include <stdexcept>
#include <utility>

namespace {

const QString kAccountTag = QStringLiteral("account");

// Raised on this side without a server answer, so it carries no status; the code no_session
// identifies it.
AuthApiError accountNoSession(QString detail)
{
    return AuthApiError(QStringLiteral("no_session"), std::nullopt, std::move(detail));
}

const QString kSignOutDuringSignIn = QStringLiteral("sign-out began during provider sign-in");

}  // namespace

// The API object is shared so that a call in flight can outlive the store. The vault is required,
// while the pairing store and the Google adapter may be null and are tested before use.
AccountStore::AccountStore(Parts parts, QObject* parent)
    : ChangeNotifier(parent)
    , _api(std::make_shared<const AuthApi>(std::move(parts.api)))
    , _mintGuid(std::move(parts.mintGuid))
    , _pairing(parts.pairing)
    , _vault(parts.vault)
    , _google(parts.google)
{
    if (!_vault)
        throw std::invalid_argument("the account store needs a refresh-token vault");
    // The install class is looked up when an id is minted, not at construction.
    if (!_mintGuid)
        _mintGuid = [] { return mintTypedInstallId(InstallIdentity::instance().installClass()); };
}

AccountStore::~AccountStore() = default;

// The comparison must come first, because the new id is moved into place afterwards. Applying the
// same status and id again notifies nobody.
void AccountStore::applyAccount(AccountStatus status, std::optional<QString> userId)
{
    const bool changed = status != _status || userId != _userId;
    _status = status;
    _userId = std::move(userId);
    if (changed)
        notifyChanged();
}

// The rising serial gives two notices with the same reason different numbers.
void AccountStore::queueSignOutNotice(SignOutReason reason)
{
    _signOutNotice = SignOutNotice{reason, ++_noticeSerial};
    notifyChanged();
}

// The display stays cached with the id it was fetched for, so after a change of account the old
// email is withheld instead of shown for the new user.
std::optional<AccountDisplay> AccountStore::accountDisplay() const
{
    if (_userId && _displayUserId == _userId)
        return _accountDisplay;
    return std::nullopt;
}

bool AccountStore::needsFirstRunChoice() const
{
    if (_status == AccountStatus::signedOut)
        return true;
    // With signedIn and unknown excluded, this leaves the guest whose vault could not be read. The
    // choice is offered until continueAsGuest sets _continuedAsGuest, which lasts until the next
    // load.
    return _vaultReadFailure && !_continuedAsGuest && _status != AccountStatus::signedIn
        && _status != AccountStatus::unknown;
}

// A token alone is enough for signedIn, but an engine session counts only together with a user id.
// Otherwise a device id makes a guest, so signing out with an id present ends at guest, not
// signedOut.
AccountStatus AccountStore::statusByRule() const
{
    if (_refreshToken || (_hostSession && _userId))
        return AccountStatus::signedIn;
    return _guid ? AccountStatus::guest : AccountStatus::signedOut;
}

QString AccountStore::vaultName() const { return _vault->name(); }

// An empty function means the caller set no condition, and the check passes.
void AccountStore::failUnlessCurrent(const std::function<bool()>& sessionIsCurrent) const
{
    if (sessionIsCurrent && !sessionIsCurrent())
        throw accountNoSession(QStringLiteral("account changed during the call"));
}

// Waits for the binding in progress at the time of the call. The local copy keeps it alive if the
// member is replaced meanwhile.
QCoro::Task<void> AccountStore::awaitBinding()
{
    const std::shared_ptr<SettleOnce<bool>> binding = _binding;
    if (binding && !binding->isSettled())
        co_await binding->wait();
}

// Runs steps one at a time in call order. Each call becomes the new tail before its first wait,
// then waits for the tail it replaced: with A running, B waits for A and C waits for B. The
// preference store is also picked at call time, and without one the step is skipped silently.
QCoro::Task<void> AccountStore::persist(PersistStep step)
{
    QPointer<AccountStore> self(this);
    const std::shared_ptr<SettleOnce<bool>> previous = _persistTail;
    const auto mine = std::make_shared<SettleOnce<bool>>();
    _persistTail = mine;
    const std::shared_ptr<PreferenceStore> preferences = _preferences;
    if (previous && !previous->isSettled())
        co_await previous->wait();
    std::exception_ptr failure;
    if (preferences) {
        try {
            QCoro::Task<void> stepping = step(preferences);
            co_await stepping;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // Settled after a failure too, otherwise the steps queued behind this one would wait forever.
    mine->settle(true);
    // A later call may already have put its own tail here, which must stay.
    if (self && _persistTail == mine)
        _persistTail.reset();
    if (failure)
        std::rethrow_exception(failure);
}

// For saves that must not stop the caller: a failure is logged and the state in memory stays in
// force for this run.
QCoro::Task<void> AccountStore::persistLogged(PersistStep step, QString what)
{
    try {
        QCoro::Task<void> persisting = persist(std::move(step));
        co_await persisting;
    } catch (const std::exception& error) {
        AppLog::w(kAccountTag, QStringLiteral("could not save ") + what, QString::fromUtf8(error.what()));
    }
}

// Answers no value both for an empty vault and for a failed read; only a recorded
// _vaultReadFailure tells them apart. It relies on _userId, so load must read that first.
QCoro::Task<std::optional<QString>> AccountStore::readVault()
{
    QPointer<AccountStore> self(this);
    RefreshTokenVault* vault = _vault;
    try {
        QCoro::Task<std::optional<QString>> reading = vault->read();
        std::optional<QString> token = co_await reading;
        co_return token;
    } catch (const TokenVaultError& error) {
        if (!self)
            co_return std::nullopt;
        // Where no account was ever signed in, an unreadable vault (a desktop
        // without a secret service) hides nothing: there is no sign-in to lose.
        if (!_userId) {
            AppLog::i(kAccountTag,
                      QStringLiteral("secure token storage (") + vault->name()
                          + QStringLiteral(") could not be read; no account was signed in on this device"),
                      error.toString());
            co_return std::nullopt;
        }
        AppLog::e(kAccountTag,
                  QStringLiteral("secure token storage (") + vault->name()
                      + QStringLiteral(") could not be READ — no saved session is available this launch; the sealed "
                                       "copy is kept"),
                  error.toString());
        _vaultReadFailure = VaultReadFailure{vault->name(), error.permanent(), error.toString()};
    }
    co_return std::nullopt;
}

// Needs a user id, which the caller has checked. The failure is recorded as permanent, so
// retryVaultRead will not try again.
void AccountStore::recordVaultMissing()
{
    AppLog::e(kAccountTag, QStringLiteral("secure token storage (") + vaultName()
                               + QStringLiteral(") holds no saved sign-in although account ")
                               + shortId(*_userId) + QStringLiteral(" was signed in on this device"));
    _vaultReadFailure = VaultReadFailure{vaultName(), true, QStringLiteral("no sealed copy for a signed-in account")};
}

// Restores the saved account, publishes it, then tries a silent refresh. Unreadable settings end
// the load before the account fields or the status are touched, so they are not mistaken for a
// signed-out device.
QCoro::Task<void> AccountStore::load(std::shared_ptr<PreferenceStore> preferences)
{
    QPointer<AccountStore> self(this);
    setAndNotify(_settingsUnreadable, false);
    if (const std::optional<QString> error = preferences ? preferences->openError() : QStringLiteral("no preference store")) {
        AppLog::e(kAccountTag, QStringLiteral("Saved account settings could not be read"), *error);
        _settingsUnreadable = true;
        notifyChanged();
        co_return;
    }
    _preferences = preferences;
    _guid = preferences->getString(kGuidKey);
    _guidAbsorbed = preferences->getBool(kGuidAbsorbedKey).value_or(false);
    _guidAbsorbedOwner.reset();
    if (std::optional<QString> owner = preferences->getString(kGuidAbsorbedOwnerKey)) {
        if (_guidAbsorbed)
            _guidAbsorbedOwner = std::move(owner);
        else
            AppLog::w(kAccountTag,
                      QStringLiteral("absorbed-guid owner stored without the absorbed marker; ignoring the owner"));
    }
    // Must be set before readVault runs, which uses it to judge whether a failed read matters.
    _userId = preferences->getString(kUserIdKey);
    const std::optional<QString> legacyToken = preferences->getString(kLegacyRefreshTokenKey);
    const bool hostBound = preferences->getBool(kHostBoundKey).value_or(false);
    const bool handoffPending = preferences->getBool(kHandoffPendingKey).value_or(false);
    _providerHint.reset();
    if (const std::optional<QString> hint = preferences->getString(kProviderHintKey)) {
        _providerHint = accountProviderHintNamed(*hint);
        if (!_providerHint)
            AppLog::w(kAccountTag, QStringLiteral("unknown provider hint in prefs"), *hint);
    }
    _vaultReadFailure.reset();
    _continuedAsGuest = false;
    _handoffPendingAtLoad = handoffPending;

    std::optional<QString> token;
    if (legacyToken) {
        // A token still in the preferences is moved to the vault. It is used for this run even if
        // the move fails, since persistLogged only logs the error.
        QCoro::Task<void> moving = persistLogged(
            [vault = _vault, legacy = *legacyToken](std::shared_ptr<PreferenceStore> store) {
                return AccountTokenStorage::moveLegacyToken(std::move(store), vault, legacy);
            },
            QStringLiteral("the moved refresh token"));
        co_await moving;
        token = legacyToken;
    } else {
        QCoro::Task<std::optional<QString>> reading = readVault();
        token = co_await reading;
        if (!self)
            co_return;
        // An empty vault is a loss only when a user id is stored. A host-bound account is exempt,
        // as it counts as signed in without a local token.
        if (!token && !_vaultReadFailure && !hostBound && _userId)
            recordVaultMissing();
    }
    if (!self)
        co_return;
    _refreshToken = token;
    // A pending hand-off means nothing without the token it concerns.
    _handoffPending = handoffPending && token.has_value();
    // A host-bound account shows as signed in before any engine session exists, which statusByRule
    // alone would not allow.
    _status = hostBound && !token && _userId ? AccountStatus::signedIn : statusByRule();
    notifyChanged();

    // The refresh is skipped when there is no token, when an engine session is present, or while a
    // hand-off is unconfirmed, which doRefresh would refuse anyway.
    if (!_refreshToken || _hostSession || _handoffPending)
        co_return;
    try {
        QCoro::Task<void> refreshing = refreshAccessToken();
        co_await refreshing;
    } catch (const AuthApiError& error) {
        AppLog::w(kAccountTag, QStringLiteral("silent refresh at start failed"), QString::fromUtf8(error.what()));
        co_return;
    }
    if (!self)
        co_return;
    if (_status == AccountStatus::signedIn && _accessToken) {
        OrderedJson detail = OrderedJson::object();
        detail["stage"] = "persisted_session_restored";
        detail["process"] = accountSessionProcessNonce().toStdString();
        detail["provider"] = _providerHint ? accountProviderHintName(*_providerHint).toStdString() : "unknown";
        AppLog::i(kAccountTag, QStringLiteral("account_session_stage"), detail);
    }
    // If adoptSession has already begun or finished this fetch for the same user, the second call
    // returns early.
    startDisplayRefresh();
}

// Takes a session into memory, saves it, then announces it. The generation is the one the caller
// noted before its request; a mismatch drops the session without an error, so callers that must
// know compare again themselves.
QCoro::Task<void> AccountStore::adoptSession(AuthSession session, std::uint64_t generation, bool handoffPending)
{
    QPointer<AccountStore> self(this);
    if (generation != _generation) {
        AppLog::w(kAccountTag, QStringLiteral("session adoption dropped: a sign-out began first"));
        co_return;
    }
    // Memory changes before the save is awaited, so calls made during the write already see the
    // new tokens.
    _accessToken = session.accessToken;
    _refreshToken = session.refreshToken;
    _handoffPending = handoffPending;
    // A session that names no user, as a refresh may return, keeps the known id.
    if (session.userId)
        _userId = session.userId;
    std::vector<AccountTokenStorage::PreferenceWrite> writes;
    if (_userId)
        writes.emplace_back(kUserIdKey, *_userId);
    // A settled hand-off is stored as no value instead of false; load reads a missing flag as
    // false.
    writes.emplace_back(kHandoffPendingKey, handoffPending ? std::optional<PreferenceValue>(true) : std::nullopt);
    QCoro::Task<void> storing = persistLogged(
        [vault = _vault, token = session.refreshToken, writes](std::shared_ptr<PreferenceStore> store) {
            return AccountTokenStorage::storeRefreshToken(std::move(store), vault, token, writes);
        },
        QStringLiteral("the new session"));
    co_await storing;
    // A sign-out during the write has raised the generation, and setting signedIn now would undo
    // it.
    if (!self || generation != _generation)
        co_return;
    _status = AccountStatus::signedIn;
    _vaultReadFailure.reset();
    _signOutNotice.reset();
    notifyChanged();
    startDisplayRefresh();
}

// Forgets the session in memory first, then on disk, then the pairing credentials. It does not
// raise _generation; callers do that beforehand so that work in flight cannot restore what is
// cleared here.
QCoro::Task<void> AccountStore::clearSession()
{
    QPointer<AccountStore> self(this);
    _accessToken.reset();
    _refreshToken.reset();
    _userId.reset();
    _handoffPending = false;
    QCoro::Task<void> removing = persistLogged(
        [vault = _vault](std::shared_ptr<PreferenceStore> store) {
            return AccountTokenStorage::removeRefreshToken(
                std::move(store), vault,
                {{kHandoffPendingKey, std::nullopt}, {kUserIdKey, std::nullopt}, {kHostBoundKey, std::nullopt}});
        },
        QStringLiteral("the cleared session"));
    co_await removing;
    if (!self)
        co_return;
    if (PairingCredentialStore* pairing = _pairing) {
        QCoro::Task<void> unpairing = pairing->clear();
        co_await unpairing;
        if (!self)
            co_return;
    }
    // The device id is kept, so a device that has one becomes a guest and one without becomes
    // signedOut.
    _status = statusByRule();
    notifyChanged();
}

// Must run before clearSession, while the status is still signedIn. It does not notify; the notice
// reaches listeners with the notification at the end of clearSession.
void AccountStore::noteInvoluntarySignOut(SignOutReason reason)
{
    if (_status != AccountStatus::signedIn)
        return;
    if (_userSignOutDepth < 1) {
        _signOutNotice = SignOutNotice{reason, ++_noticeSerial};
        AppLog::i(kAccountTag, QStringLiteral("signed out without the user asking — notice queued"),
                  signOutReasonName(reason));
    } else {
        AppLog::i(kAccountTag, QStringLiteral("reject during a user sign-out/deletion — no notice"));
    }
}

QCoro::Task<void> AccountStore::clearProviderCredentials()
{
    // A QCoro task starts running when called, so the hint is gone from memory and its write is
    // queued before the Google state is cleared. Only the wait for the write comes last.
    QCoro::Task<void> clearingHint = setProviderHint(std::nullopt);
    if (_google) {
        try {
            _google->clearCredentialState();
        } catch (const std::exception& error) {
            AppLog::w(kAccountTag, QStringLiteral("could not clear the Google credential state — signing out anyway"),
                      QString::fromUtf8(error.what()));
        }
    }
    co_await clearingHint;
}

// No hint erases the stored name. The member changes at once, whatever becomes of the write.
QCoro::Task<void> AccountStore::setProviderHint(std::optional<AccountProviderHint> hint)
{
    _providerHint = hint;
    std::optional<PreferenceValue> name;
    if (hint)
        name = accountProviderHintName(*hint);
    QCoro::Task<void> writing = persistLogged(
        [name](std::shared_ptr<PreferenceStore> store) {
            return AccountTokenStorage::writePreferences(std::move(store), {{kProviderHintKey, name}});
        },
        QStringLiteral("the sign-in provider"));
    co_await writing;
}

// Records that the device id now belongs to an account, with no owner when that is unknown.
// Repeating the same owner writes and notifies nothing.
QCoro::Task<void> AccountStore::markGuidAbsorbed(std::optional<QString> owner)
{
    if (_guidAbsorbed && _guidAbsorbedOwner == owner)
        co_return;
    QPointer<AccountStore> self(this);
    _guidAbsorbed = true;
    _guidAbsorbedOwner = owner;
    std::optional<PreferenceValue> storedOwner;
    if (owner)
        storedOwner = *owner;
    QCoro::Task<void> writing = persistLogged(
        [storedOwner](std::shared_ptr<PreferenceStore> store) {
            return AccountTokenStorage::writePreferences(
                std::move(store), {{kGuidAbsorbedKey, true}, {kGuidAbsorbedOwnerKey, storedOwner}});
        },
        QStringLiteral("the absorbed device id"));
    // Listeners hear of the change while the write is still under way, since memory already holds
    // it.
    notifyChanged();
    co_await writing;
}

// Mints a device id only when none exists. If storing it fails, the exception reaches the caller
// and neither the id nor the status changes. The absorbed marks are removed in the same write,
// because they described an earlier id.
QCoro::Task<void> AccountStore::continueAsGuest()
{
    QPointer<AccountStore> self(this);
    if (!_guid) {
        const QString guid = _mintGuid();
        const std::shared_ptr<PreferenceStore> preferences = _preferences;
        if (!preferences)
            throw std::logic_error("the account state is not loaded");
        // Written directly, not queued: the caller waits for the id to be stored.
        QCoro::Task<void> writing = AccountTokenStorage::writePreferences(
            preferences, {{kGuidKey, guid}, {kGuidAbsorbedOwnerKey, std::nullopt}, {kGuidAbsorbedKey, std::nullopt}});
        co_await writing;
        if (!self)
            co_return;
        _guid = guid;
        _guidAbsorbed = false;
        _guidAbsorbedOwner.reset();
    }
    // Someone signed in stays signed in; only the other statuses become guest.
    if (_status != AccountStatus::signedIn)
        _status = AccountStatus::guest;
    _continuedAsGuest = true;
    notifyChanged();
}

void AccountStore::dismissSignOutNotice(const SignOutNotice& notice)
{
    if (_signOutNotice != notice)
        return;
    _signOutNotice.reset();
    notifyChanged();
}

// Callers in the same generation share one request and its outcome. The flight is held locally, so
// the result can still be read after the store is gone.
QCoro::Task<void> AccountStore::refreshAccessToken()
{
    std::shared_ptr<Flight> flight = _refreshInFlight;
    if (!flight || _refreshGeneration != std::int64_t(_generation)) {
        // A refresh begun before a sign-out is never shared with calls made after it.
        flight = std::make_shared<Flight>();
        // Must be in place before runRefresh starts, because that runs at once and may finish
        // without suspending, clearing this slot again.
        _refreshInFlight = flight;
        _refreshGeneration = std::int64_t(_generation);
        startDetached(runRefresh(flight), kAccountTag, QStringLiteral("refreshing the access token"));
    }
    const std::exception_ptr failure = co_await flight->wait();
    if (failure)
        std::rethrow_exception(failure);
}

// Catches every failure so that it goes to the waiters through the flight instead of escaping from
// the detached task.
QCoro::Task<void> AccountStore::runRefresh(std::shared_ptr<Flight> flight)
{
    QPointer<AccountStore> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> refreshing = doRefresh();
        co_await refreshing;
    } catch (...) {
        failure = std::current_exception();
    }
    // The slot is emptied before settling, so a waiter that refreshes again gets a new flight. A
    // flight of a later generation is left in place.
    if (self && _refreshInFlight == flight)
        _refreshInFlight.reset();
    flight->settle(failure);
}

// Exchanges the refresh token for a new session. A final rejection signs the device out locally;
// other errors leave the session as it is. Either way the error is thrown on to the waiters.
QCoro::Task<void> AccountStore::doRefresh()
{
    QPointer<AccountStore> self(this);
    if (!_refreshToken)
        throw AuthApiError::noSession();
    if (_handoffPending)
        throw AuthApiError(QStringLiteral("network"), std::nullopt,
                           QStringLiteral("waiting for this computer's engine to confirm the sign-in hand-off — "
                                          "reconnect to it"));
    const std::uint64_t generation = _generation;
    // Token and generation are noted together: after the wait both must still match, or the answer
    // concerns a session that is no longer current.
    const QString sent = *_refreshToken;
    const std::shared_ptr<const AuthApi> api = _api;
    std::optional<AuthSession> session;
    // Kept in a variable because co_await is not allowed inside a catch handler, and the clean-up
    // below has to wait.
    std::optional<AuthApiError> rejection;
    try {
        QCoro::Task<AuthSession> asking = api->refreshSession(sent);
        session = co_await asking;
    } catch (const AuthApiError& error) {
        rejection = error;
    }
    if (rejection) {
        if (!self)
            throw *rejection;
        if (generation != _generation || _refreshToken != sent) {
            AppLog::w(kAccountTag, QStringLiteral("late refresh rejection ignored (session changed while it was in flight)"));
            throw *rejection;
        }
        const QString code = rejection->error();
        // Suspension counts only with status 401. The same code with 403 matches none of the final
        // cases below, so it is rethrown and the session kept.
        const bool suspended = code == QStringLiteral("account_suspended") && rejection->status() == 401;
        const bool deleted = code == QStringLiteral("account_deleted");
        if (!deleted && !suspended && code != QStringLiteral("invalid_refresh") && code != QStringLiteral("unauthorized"))
            throw *rejection;
        AppLog::w(kAccountTag, QStringLiteral("refresh rejected — signing out locally"),
                  QString::fromUtf8(rejection->what()));
        noteInvoluntarySignOut(deleted     ? SignOutReason::accountDeleted
                               : suspended ? SignOutReason::accountSuspended
                                           : SignOutReason::expired);
        // Raised before any clearing, so that other calls in flight find themselves outdated.
        ++_generation;
        if (deleted) {
            // Both tasks start before either is awaited, which queues the hint's removal ahead of
            // the session's. Only a deleted account loses its provider credentials; after an
            // expired or suspended session they remain.
            QCoro::Task<void> clearingProvider = clearProviderCredentials();
            QCoro::Task<void> clearing = clearSession();
            co_await clearing;
            co_await clearingProvider;
        } else {
            QCoro::Task<void> clearing = clearSession();
            co_await clearing;
        }
        throw *rejection;
    }
    if (!self)
        throw AuthApiError::noSession();
    // Adopting this answer could overwrite a newer session or bring back one that was signed out.
    if (generation != _generation || _refreshToken != sent) {
        AppLog::w(kAccountTag, QStringLiteral("late refresh success dropped (session changed while it was in flight)"));
        throw accountNoSession(QStringLiteral("session changed during refresh"));
    }
    QCoro::Task<void> adopting = adoptSession(std::move(*session), generation);
    co_await adopting;
}

// The arguments are copied into the call, which receives its access token from authorized.
QCoro::Task<QString> AccountStore::lanHostProof(QString hostInstallId, std::optional<QString> pairingPubkey)
{
    const std::shared_ptr<const AuthApi> api = _api;
    std::function<QCoro::Task<QString>(QString)> call = [api, hostInstallId, pairingPubkey](QString token) {
        return api->lanHostProof(std::move(token), hostInstallId, pairingPubkey);
    };
    QCoro::Task<QString> asking = authorized(std::move(call));
    QString proof = co_await asking;
    co_return proof;
}

QCoro::Task<void> AccountStore::requestSignInCode(QString email)
{
    const std::shared_ptr<const AuthApi> api = _api;
    QCoro::Task<void> asking = api->requestOtp(email.trimmed());
    co_await asking;
}

// Shared end of the sign-ins: waits for a binding in progress, then gives the session to the
// engine if one is attached and the session names a user, else adopts it here. Without a
// generation from the caller, the one current at this call counts.
QCoro::Task<void> AccountStore::takeNewSession(AuthSession session, std::optional<std::uint64_t> generation)
{
    QPointer<AccountStore> self(this);
    const std::uint64_t noted = generation.value_or(_generation);
    QCoro::Task<void> binding = awaitBinding();
    co_await binding;
    // Throws, unlike adoptSession, so that the person signing in learns that a sign-out came
    // first.
    if (!self || noted != _generation)
        throw accountNoSession(kSignOutDuringSignIn);
    if (const std::shared_ptr<EngineHostSession> host = _hostSession; host && session.userId) {
        QCoro::Task<void> handing = handNewSessionToHost(host, std::move(session), noted);
        co_await handing;
        co_return;
    }
    QCoro::Task<void> adopting = adoptSession(std::move(session), noted);
    co_await adopting;
}

QCoro::Task<void> AccountStore::signInWithCode(QString code, QString email)
{
    QPointer<AccountStore> self(this);
    const std::shared_ptr<const AuthApi> api = _api;
    QCoro::Task<AuthSession> verifying = api->verifyOtp(code.trimmed(), email.trimmed());
    AuthSession session = co_await verifying;
    if (!self)
        throw AuthApiError::noSession();
    QCoro::Task<void> taking = takeNewSession(std::move(session), std::nullopt);
    co_await taking;
    if (!self)
        co_return;
    // A sign-in by code has no provider, so a hint left from an earlier sign-in is erased once the
    // session has been taken.
    QCoro::Task<void> hinting = setProviderHint(std::nullopt);
    co_await hinting;
}

QCoro::Task<void> AccountStore::signInWithGoogleIdToken(QString idToken)
{
    QPointer<AccountStore> self(this);
    // Noted before the exchange, so a sign-out during the request also rejects the session.
    const std::uint64_t generation = _generation;
    const std::shared_ptr<const AuthApi> api = _api;
    QCoro::Task<AuthSession> signingIn = api->googleSignIn(std::move(idToken));
    AuthSession session = co_await signingIn;
    if (!self)
        throw AuthApiError::noSession();
    QCoro::Task<void> taking = takeNewSession(std::move(session), generation);
    co_await taking;
    // Adoption drops an outdated session silently, so the generation is compared again before the
    // provider is remembered.
    if (!self || generation != _generation)
        throw accountNoSession(kSignOutDuringSignIn);
    QCoro::Task<void> hinting = setProviderHint(AccountProviderHint::google);
    co_await hinting;
}

// Ties the device id to the signed-in account and marks it absorbed. A guid_taken refusal marks it
// too, since some account already holds the id, and is still thrown to the caller.
QCoro::Task<void> AccountStore::convertGuidToAccount()
{
    QPointer<AccountStore> self(this);
    if (!_guid)
        throw AuthApiError(QStringLiteral("bad_request"), std::nullopt, QStringLiteral("no device GUID to convert"));
    const QString guid = *_guid;
    const std::uint64_t generation = _generation;
    const std::optional<QString> userId = _userId;
    const std::shared_ptr<const AuthApi> api = _api;
    std::function<QCoro::Task<void>(QString)> call = [api, guid](QString token) {
        return api->convertGuid(std::move(token), guid);
    };
    // When no user id was known at the start, one learned during the call is accepted and only the
    // generation has to match.
    std::function<bool()> current = [self, generation, userId] {
        return self && self->_generation == generation && (!userId || userId == self->_userId);
    };
    try {
        QCoro::Task<void> converting = authorized(std::move(call), std::move(current));
        co_await converting;
    } catch (const AuthApiError& error) {
        if (self && error.error() == QStringLiteral("guid_taken") && _guid == guid) {
            std::optional<QString> owner = _guidAbsorbed ? _guidAbsorbedOwner : std::nullopt;
            // The refusal contradicts a record naming the asking account. With owner A and user A
            // the owner becomes unknown; with owner B and user A it stays B, and markGuidAbsorbed
            // finds nothing to change.
            if (owner && owner == userId) {
                AppLog::w(kAccountTag, QStringLiteral("guid_taken for the recorded guid owner; the owner is now unknown"));
                owner.reset();
            }
            // Detached because a catch handler cannot co_await.
            startDetached(markGuidAbsorbed(std::move(owner)), kAccountTag, QStringLiteral("marking the device id absorbed"));
        }
        throw;
    }
    if (!self || _guid != guid)
        co_return;
    // The owner is the account that asked. If its id was unknown then, the present one is used
    // only when no sign-out came between.
    std::optional<QString> owner = userId;
    if (!owner && generation == _generation)
        owner = _userId;
    QCoro::Task<void> marking = markGuidAbsorbed(std::move(owner));
    co_await marking;
}

void AccountStore::startDisplayRefresh()
{
    startDetached(refreshAccountDisplay(), kAccountTag, QStringLiteral("reading the account email"));
}

// Fetches the email at most once per user at a time and caches it with the user's id. Failures are
// only logged, so the next call may try again.
QCoro::Task<void> AccountStore::refreshAccountDisplay()
{
    QPointer<AccountStore> self(this);
    QCoro::Task<void> binding = awaitBinding();
    // The conditions below are read after the binding has settled, as it can change the session
    // they depend on.
    co_await binding;
    if (!self || _status != AccountStatus::signedIn || !_userId)
        co_return;
    const QString userId = *_userId;
    if ((_accountDisplay && _displayUserId == userId) || _displayFetchFor == userId)
        co_return;
    if (!_hostSession && !(_refreshToken && !_handoffPending)) {
        AppLog::i(kAccountTag, QStringLiteral("account email not fetched: no session to ask with"));
        co_return;
    }
    const std::uint64_t generation = _generation;
    _displayFetchFor = userId;
    const std::shared_ptr<const AuthApi> api = _api;
    std::function<QCoro::Task<AccountDisplay>(QString)> call = [api](QString token) {
        return api->accountDisplay(std::move(token));
    };
    std::function<bool()> current = [self, generation, userId] {
        return self && self->_generation == generation && self->_userId == userId;
    };
    try {
        QCoro::Task<AccountDisplay> fetching = authorized(std::move(call), std::move(current));
        AccountDisplay display = co_await fetching;
        // Checked again after the wait. If the account changed from A to B meanwhile, the answer
        // for A is discarded.
        if (self && _generation == generation && _userId == userId) {
            _accountDisplay = std::move(display);
            _displayUserId = userId;
            notifyChanged();
        }
    } catch (const std::exception& error) {
        AppLog::w(kAccountTag, QStringLiteral("could not read the account email; showing the account id instead"),
                  QString::fromUtf8(error.what()));
    }
    // A fetch for another user may have taken over this mark, which must then stay set.
    if (self && _displayFetchFor == userId)
        _displayFetchFor.reset();
}

// Answers true only when a token was read and taken on, even if the refresh that follows fails. A
// permanent failure is not tried again.
QCoro::Task<bool> AccountStore::retryVaultRead()
{
    QPointer<AccountStore> self(this);
    if (!_vaultReadFailure || _vaultReadFailure->permanent)
        co_return false;
    const std::uint64_t generation = _generation;
    const VaultReadFailure noted = *_vaultReadFailure;
    QCoro::Task<std::optional<QString>> reading = readVault();
    const std::optional<QString> token = co_await reading;
    if (!self)
        co_return false;
    // The account changed during the read, so the token is not used. A completed sign-in also
    // makes the recorded failure obsolete.
    if (generation != _generation || _status == AccountStatus::signedIn) {
        if (_status == AccountStatus::signedIn)
            _vaultReadFailure.reset();
    } else if (_vaultReadFailure == noted) {
        if (token) {
            AppLog::i(kAccountTag, QStringLiteral("secure token storage (") + vaultName() + QStringLiteral(") read on retry"));
            _vaultReadFailure.reset();
            _refreshToken = token;
            // The flag found at load applies again, because load cleared _handoffPending when it
            // had no token to go with it.
            _handoffPending = _handoffPendingAtLoad;
            _status = AccountStatus::signedIn;
            notifyChanged();
            if (!_hostSession && !_handoffPending) {
                try {
                    QCoro::Task<void> refreshing = refreshAccessToken();
                    co_await refreshing;
                } catch (const AuthApiError& error) {
                    AppLog::w(kAccountTag, QStringLiteral("refresh after the vault retry failed"),
                              QString::fromUtf8(error.what()));
                }
            }
            co_return true;
        }
        AppLog::e(kAccountTag, QStringLiteral("secure token storage (") + vaultName()
                                   + QStringLiteral(") read EMPTY on retry — the saved sign-in is gone"));
        _vaultReadFailure = VaultReadFailure{vaultName(), true, QStringLiteral("the vault reads empty on retry")};
    }
    notifyChanged();
    co_return false;
}

// Wraps the sign-out in the depth count and rethrows its error only after the count is restored.
QCoro::Task<void> AccountStore::signOut()
{
    QPointer<AccountStore> self(this);
    // A count, not a flag, because a sign-out and a deletion may overlap. While it is above zero,
    // noteInvoluntarySignOut queues no notice.
    ++_userSignOutDepth;
    std::exception_ptr failure;
    try {
        QCoro::Task<void> signingOut = signOutAsked();
        co_await signingOut;
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        --_userSignOutDepth;
        // The stage is logged only if the sign-out really ended the signed-in status.
        if (_status != AccountStatus::signedIn) {
            OrderedJson detail = OrderedJson::object();
            detail["stage"] = "signed_out";
            detail["process"] = accountSessionProcessNonce().toStdString();
            AppLog::i(kAccountTag, QStringLiteral("account_session_stage"), detail);
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> AccountStore::signOutAsked()
{
    QPointer<AccountStore> self(this);
    // Raised before the first wait, so a refresh or Google sign-in under way cannot bring the
    // session back.
    ++_generation;
    _signOutNotice.reset();
    QCoro::Task<void> clearingProvider = clearProviderCredentials();
    co_await clearingProvider;
    if (!self)
        co_return;
    // A binding in progress decides whether there is an engine session, so it must settle before
    // the choice below.
    QCoro::Task<void> binding = awaitBinding();
    co_await binding;
    if (!self)
        co_return;
    if (const std::shared_ptr<EngineHostSession> host = _hostSession) {
        QCoro::Task<void> signingOut = signOutOfHost(host);
        co_await signingOut;
        co_return;
    }
    if (const std::optional<QString> token = _refreshToken) {
        // While the hand-off is unresolved the engine may be relying on this token, so it is
        // forgotten here without being revoked.
        if (_handoffPending) {
            AppLog::w(kAccountTag,
                      QStringLiteral("sign-out with an unresolved engine hand-off — dropping the local copy without revoking it"));
        } else {
            const std::shared_ptr<const AuthApi> api = _api;
            try {
                // A refused or unreachable revoke is logged and the local session is cleared all
                // the same.
                QCoro::Task<void> revoking = api->revoke(*token);
                co_await revoking;
            } catch (const AuthApiError& error) {
                AppLog::w(kAccountTag, QStringLiteral("revoke failed — clearing the local session anyway"),
                          QString::fromUtf8(error.what()));
            }
            if (!self)
                co_return;
        }
    }
    QCoro::Task<void> clearing = clearSession();
    co_await clearing;
}

// The deletion counts as asked for by the user, so a token rejection on the way queues no sign-out
// notice. As in signOut, the count is restored before an error is rethrown.
QCoro::Task<AccountDeletionResult> AccountStore::deleteAccount()
{
    QPointer<AccountStore> self(this);
    ++_userSignOutDepth;
    std::exception_ptr failure;
    std::optional<AccountDeletionResult> result;
    try {
        QCoro::Task<AccountDeletionResult> deleting = deleteAccountAsked();
        result = co_await deleting;
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        --_userSignOutDepth;
    if (failure)
        std::rethrow_exception(failure);
    co_return *result;
}

// Deletes the account on the server first and cleans up locally only after success, so a failed
// deletion leaves the session intact. Once deleted, the result is returned even if the account
// here has changed meanwhile.
QCoro::Task<AccountDeletionResult> AccountStore::deleteAccountAsked()
{
    QPointer<AccountStore> self(this);
    const std::uint64_t generation = _generation;
    const std::optional<QString> userId = _userId;
    const std::shared_ptr<const AuthApi> api = _api;
    std::function<QCoro::Task<AccountDeletionResult>(QString)> call = [api, userId](QString token) {
        return api->deleteAccount(std::move(token), userId);
    };
    // Both generation and user must match, so the deletion cannot be carried out for another
    // account that signed in during the call.
    std::function<bool()> current = [self, generation, userId] {
        return self && self->_generation == generation && self->_userId == userId;
    };
    QCoro::Task<AccountDeletionResult> deleting = authorized(std::move(call), std::move(current));
    const AccountDeletionResult result = co_await deleting;
    if (!self || _generation != generation || _userId != userId)
        co_return result;
    // The new number marks this clean-up as the latest change; a later difference means that
    // something else has taken over.
    const std::uint64_t deletedGeneration = ++_generation;
    _signOutNotice.reset();
    QCoro::Task<void> clearingProvider = clearProviderCredentials();
    co_await clearingProvider;
    // A user id already cleared is no obstacle, but a different one belongs to a new account whose
    // session must be left alone.
    if (!self || _generation != deletedGeneration || (_userId && _userId != userId))
        co_return result;
    if (const std::shared_ptr<EngineHostSession> host = _hostSession) {
        QCoro::Task<HostResult<HostAccountState>> signingOut = host->signOut();
        const HostResult<HostAccountState> state = co_await signingOut;
        if (!self)
            co_return result;
        // An engine that cannot be signed out yet does not hold up the local clean-up.
        if (!state) {
            AppLog::w(kAccountTag, QStringLiteral("account deleted, but the engine could not be signed out yet"),
                      state.error().toString());
        } else if (_generation == deletedGeneration && (!_userId || _userId == userId)) {
            QCoro::Task<void> applying = applyHostState(*state, std::nullopt);
            co_await applying;
        } else {
            co_return result;
        }
        if (!self)
            co_return result;
    }
    // The owner no longer exists, so the device id stops counting as absorbed. An id absorbed by
    // another account, or by an unknown one, keeps its mark.
    if (_guidAbsorbed && userId && _guidAbsorbedOwner == userId) {
        _guidAbsorbed = false;
        _guidAbsorbedOwner.reset();
        PersistStep forget = [](std::shared_ptr<PreferenceStore> store) {
            return AccountTokenStorage::writePreferences(
                std::move(store), {{kGuidAbsorbedKey, std::nullopt}, {kGuidAbsorbedOwnerKey, std::nullopt}});
        };
        // Not awaited, yet its place in the persist queue is taken at once, ahead of the removal
        // that clearSession queues next.
        startDetached(persistLogged(std::move(forget), QStringLiteral("the forgotten device id owner")), kAccountTag,
                      QStringLiteral("forgetting the absorbed device id"));
    }
    QCoro::Task<void> clearing = clearSession();
    co_await clearing;
    co_return result;
}
