#pragma once

#include "services/accounts/account_deletion_result.h"
#include "services/accounts/account_display.h"
#include "services/accounts/auth_api.h"
#include "services/accounts/auth_api_error.h"
#include "services/accounts/engine_host_session.h"
#include "state/account_provider_hint.h"
#include "state/account_status.h"
#include "state/change_notifier.h"
#include "state/sign_out_notice.h"
#include "state/vault_read_failure.h"
#include "utils/settle_once.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

class GoogleSignInAdapter;
class PairingCredentialStore;
class PreferenceStore;
class RefreshTokenVault;

// The account state of this device: signed in to the cloud account service,
// a guest with a device id, or nothing yet. While the application holds the
// session it keeps the refresh token in the vault and the access token in
// memory only; `authorized` is the one gate through which an authenticated
// cloud call gets its access token. Every preference change goes through one
// write chain, so writes never overtake each other; a generation counter,
// moved on by every sign-out, makes late answers drop their results.
class AccountStore : public ChangeNotifier {
    Q_OBJECT

public:
    // What the store works with; the pointers outlive it.
    struct Parts {
        AuthApi api;
        RefreshTokenVault* vault = nullptr;
        // Forgets this device's pairing with a host when the session is cleared; none: nothing to forget.
        PairingCredentialStore* pairing = nullptr;
        // Forgets the provider's sign-in state; none: nothing to forget.
        GoogleSignInAdapter* google = nullptr;
        // Makes a new device guest id; by default a typed id of this install's class.
        std::function<QString()> mintGuid;
    };

    static inline const QString kGuidKey = QStringLiteral("quorbel_account_guid");
    static inline const QString kGuidAbsorbedKey = QStringLiteral("quorbel_account_guid_absorbed");
    static inline const QString kGuidAbsorbedOwnerKey = QStringLiteral("quorbel_account_guid_absorbed_owner");
    static inline const QString kUserIdKey = QStringLiteral("quorbel_account_user_id");
    static inline const QString kHostBoundKey = QStringLiteral("quorbel_account_host_bound");
    static inline const QString kHandoffPendingKey = QStringLiteral("quorbel_account_handoff_pending");
    static inline const QString kProviderHintKey = QStringLiteral("quorbel_account_provider_hint");
    // Where older installations kept the refresh token: read once, moved into the vault, never written.
    static inline const QString kLegacyRefreshTokenKey = QStringLiteral("quorbel_account_refresh_token");

    explicit AccountStore(Parts parts, QObject* parent = nullptr);
    ~AccountStore() override;

    [[nodiscard]] AccountStatus status() const { return _status; }
    // This install's device guest id.
    [[nodiscard]] const std::optional<QString>& guid() const { return _guid; }
    [[nodiscard]] bool guidAbsorbed() const { return _guidAbsorbed; }
    [[nodiscard]] const std::optional<QString>& guidAbsorbedOwner() const { return _guidAbsorbedOwner; }
    // The signed-in account's id.
    [[nodiscard]] const std::optional<QString>& userId() const { return _userId; }
    // This computer's engine holds the session; none while the application does.
    [[nodiscard]] const std::shared_ptr<EngineHostSession>& hostSession() const { return _hostSession; }
    [[nodiscard]] const std::optional<SignOutNotice>& signOutNotice() const { return _signOutNotice; }
    // The last `load` could not read the saved preferences; the status stayed `unknown`.
    [[nodiscard]] bool settingsUnreadable() const { return _settingsUnreadable; }
    [[nodiscard]] std::optional<AccountProviderHint> providerHint() const { return _providerHint; }
    [[nodiscard]] const std::optional<VaultReadFailure>& vaultReadFailure() const { return _vaultReadFailure; }
    [[nodiscard]] bool continuedAsGuest() const { return _continuedAsGuest; }
    // The fetched e-mail display, only while it belongs to the signed-in account.
    [[nodiscard]] std::optional<AccountDisplay> accountDisplay() const;
    // The user has yet to choose between signing in and going on as a guest.
    [[nodiscard]] bool needsFirstRunChoice() const;

    // Reads the saved account state and the refresh token, then refreshes the
    // access token of a saved session.
    QCoro::Task<void> load(std::shared_ptr<PreferenceStore> preferences);
    // Done when the device guest id is stored; fails when it could not be.
    QCoro::Task<void> continueAsGuest();
    // Binds the store to the engine on this computer: hands the session the
    // application holds over to it, or reads the engine's account. Bindings
    // run one after another; one whose `canBind` says no by its turn changes
    // nothing. An engine refusal never fails it: the store then stays unbound.
    QCoro::Task<void> bindHost(std::shared_ptr<EngineHostSession> session, std::function<bool()> canBind = {});
    // Forgets the engine's session; nothing is notified or saved.
    void unbindHost() { _hostSession.reset(); }
    // Reads the engine's account again; true when the shown identity matches
    // it, after applying a change; false when unbound, unreadable or overtaken.
    QCoro::Task<bool> recheckHostAccount();
    // The one-time notice for the root gate, cleared by reading it.
    [[nodiscard]] std::optional<QString> consumeHostNotice() { return std::exchange(_hostNotice, std::nullopt); }
    void dismissSignOutNotice(const SignOutNotice& notice);

    // Runs `call` with an access token, refreshing first when none is held.
    // When the call fails with an HTTP 401 `AuthApiError`, the token is
    // refreshed once and the call runs once more; its result or failure is
    // final. Fails with "no_session" when no token can be had, or when
    // `sessionIsCurrent` says the caller's view of the account went stale.
    template <typename T>
    QCoro::Task<T> authorized(std::function<QCoro::Task<T>(QString accessToken)> call,
                              std::function<bool()> sessionIsCurrent = {});

    // The cloud's proof that this account may join the host with that install id.
    QCoro::Task<QString> lanHostProof(QString hostInstallId, std::optional<QString> pairingPubkey = std::nullopt);
    QCoro::Task<void> requestSignInCode(QString email);
    QCoro::Task<void> signInWithCode(QString code, QString email);
    QCoro::Task<void> signInWithGoogleIdToken(QString idToken);
    // Ties this device's guest id to the signed-in account.
    QCoro::Task<void> convertGuidToAccount();
    // Fetches the account's e-mail display when none is held; never fails.
    QCoro::Task<void> refreshAccountDisplay();
    // Reads a vault that failed to read, not permanently, once more; true when a session was regained.
    QCoro::Task<bool> retryVaultRead();
    QCoro::Task<void> signOut();
    QCoro::Task<AccountDeletionResult> deleteAccount();

protected:
    // Shows a state as it is, for doubles that stand in for the whole store.
    void applyAccount(AccountStatus status, std::optional<QString> userId);
    // Queues a notice as a sign-out the user did not ask for does, for the same doubles.
    void queueSignOutNotice(SignOutReason reason);

private:
    using PersistStep = std::function<QCoro::Task<void>(std::shared_ptr<PreferenceStore>)>;
    using Flight = SettleOnce<std::exception_ptr>;

    [[nodiscard]] AccountStatus statusByRule() const;
    void failUnlessCurrent(const std::function<bool()>& sessionIsCurrent) const;
    QCoro::Task<void> awaitBinding();
    QCoro::Task<void> refreshAccessToken();
    QCoro::Task<void> runRefresh(std::shared_ptr<Flight> flight);
    QCoro::Task<void> doRefresh();
    QCoro::Task<std::optional<QString>> readVault();
    void recordVaultMissing();
    // Runs `step` after every step queued before it, whatever their outcome;
    // fails only with the failure of `step`.
    QCoro::Task<void> persist(PersistStep step);
    // The same, with a failure logged instead.
    QCoro::Task<void> persistLogged(PersistStep step, QString what);
    QCoro::Task<void> adoptSession(AuthSession session, std::uint64_t generation, bool handoffPending = false);
    QCoro::Task<void> takeNewSession(AuthSession session, std::optional<std::uint64_t> generation);
    QCoro::Task<void> clearSession();
    void noteInvoluntarySignOut(SignOutReason reason);
    QCoro::Task<void> clearProviderCredentials();
    QCoro::Task<void> setProviderHint(std::optional<AccountProviderHint> hint);
    QCoro::Task<void> markGuidAbsorbed(std::optional<QString> owner);
    void startDisplayRefresh();
    QCoro::Task<void> signOutAsked();
    QCoro::Task<AccountDeletionResult> deleteAccountAsked();
    [[nodiscard]] QString vaultName() const;
    QCoro::Task<void> runBinding(std::shared_ptr<SettleOnce<bool>> previous, std::shared_ptr<SettleOnce<bool>> mine,
                                 std::shared_ptr<EngineHostSession> session, std::function<bool()> canBind);
    QCoro::Task<void> bind(std::shared_ptr<EngineHostSession> session);
    // Hands the held session to the engine; the refusal that leaves the store unbound, if any.
    QCoro::Task<std::optional<HostSessionError>> migrateToHost(std::shared_ptr<EngineHostSession> session,
                                                                QString token, QString userId,
                                                                std::uint64_t generation);
    // Applies a refusal's engine state, or the engine's state read afresh when it carried none.
    QCoro::Task<void> applyRefusalState(std::shared_ptr<EngineHostSession> session, HostSessionError refusal,
                                        std::optional<SignOutReason> involuntary);
    QCoro::Task<void> applyHostState(HostAccountState state, std::optional<SignOutReason> involuntary);
    void setHandoffPending(const QString& token, bool pending);
    void dropHeldRefreshToken(const QString& token);
    // An access token from the engine; an engine refusal fails as an `AuthApiError`.
    QCoro::Task<QString> hostAccessToken(std::shared_ptr<EngineHostSession> session);
    // Offers a new sign-in's session to the engine the store is bound to.
    QCoro::Task<void> handNewSessionToHost(std::shared_ptr<EngineHostSession> host, AuthSession session,
                                           std::uint64_t generation);
    QCoro::Task<void> signOutOfHost(std::shared_ptr<EngineHostSession> session);

    // The accounts client is shared with the calls in flight, which may outlive the store.
    const std::shared_ptr<const AuthApi> _api;
    std::function<QString()> _mintGuid;
    PairingCredentialStore* const _pairing;
    RefreshTokenVault* const _vault;
    GoogleSignInAdapter* const _google;
    std::shared_ptr<PreferenceStore> _preferences;

    AccountStatus _status = AccountStatus::unknown;
    std::optional<QString> _guid;
    bool _guidAbsorbed = false;
    std::optional<QString> _guidAbsorbedOwner;
    std::optional<QString> _userId;
    std::optional<QString> _refreshToken;  // memory, mirrored in the vault
    std::optional<QString> _accessToken;   // memory only, never persisted
    std::shared_ptr<Flight> _refreshInFlight;
    std::int64_t _refreshGeneration = -1;
    std::uint64_t _generation = 0;
    std::shared_ptr<EngineHostSession> _hostSession;
    bool _handoffPending = false;
    std::optional<SignOutNotice> _signOutNotice;
    std::uint64_t _noticeSerial = 0;
    int _userSignOutDepth = 0;
    std::optional<QString> _hostNotice;
    std::shared_ptr<SettleOnce<bool>> _persistTail;
    bool _settingsUnreadable = false;
    std::optional<AccountProviderHint> _providerHint;
    std::optional<VaultReadFailure> _vaultReadFailure;
    bool _continuedAsGuest = false;
    bool _handoffPendingAtLoad = false;
    std::optional<AccountDisplay> _accountDisplay;
    std::optional<QString> _displayUserId;
    std::optional<QString> _displayFetchFor;
    // The running binding to this computer's engine.
    std::shared_ptr<SettleOnce<bool>> _binding;
    std::uint64_t _bindingsStarted = 0;
};

template <typename T>
QCoro::Task<T> AccountStore::authorized(std::function<QCoro::Task<T>(QString accessToken)> call,
                                        std::function<bool()> sessionIsCurrent)
{
    // Awaited tasks are named: g++ 12 may destroy a temporary of a co_await operand twice.
    QPointer<AccountStore> self(this);
    QCoro::Task<void> binding = awaitBinding();
    co_await binding;
    if (!self)
        throw AuthApiError::noSession();
    failUnlessCurrent(sessionIsCurrent);
    if (const std::shared_ptr<EngineHostSession> host = _hostSession) {
        // The engine's access token is never kept: each call asks it anew.
        QCoro::Task<QString> asking = hostAccessToken(host);
        QString token = co_await asking;
        if (!self)
            throw AuthApiError::noSession();
        failUnlessCurrent(sessionIsCurrent);
        try {
            QCoro::Task<T> calling = call(token);
            if constexpr (std::is_void_v<T>) {
                co_await calling;
                co_return;
            } else {
                T result = co_await calling;
                co_return result;
            }
        } catch (const AuthApiError& error) {
            if (error.status() != 401)
                throw;
        }
        if (!self)
            throw AuthApiError::noSession();
        failUnlessCurrent(sessionIsCurrent);
        QCoro::Task<QString> askingAgain = hostAccessToken(host);
        token = co_await askingAgain;
        if (!self)
            throw AuthApiError::noSession();
        failUnlessCurrent(sessionIsCurrent);
        QCoro::Task<T> calling = call(token);
        if constexpr (std::is_void_v<T>) {
            co_await calling;
            co_return;
        } else {
            T result = co_await calling;
            co_return result;
        }
    }
    if (!_accessToken) {
        QCoro::Task<void> refreshing = refreshAccessToken();
        co_await refreshing;
        if (!self)
            throw AuthApiError::noSession();
    }
    failUnlessCurrent(sessionIsCurrent);
    if (!_accessToken)
        throw AuthApiError::noSession();
    try {
        QCoro::Task<T> calling = call(*_accessToken);
        if constexpr (std::is_void_v<T>) {
            co_await calling;
            co_return;
        } else {
            T result = co_await calling;
            co_return result;
        }
    } catch (const AuthApiError& error) {
        if (error.status() != 401)
            throw;
    }
    // Only a 401 gets here: the token was refused, so one refresh and one more run.
    if (!self)
        throw AuthApiError::noSession();
    failUnlessCurrent(sessionIsCurrent);
    QCoro::Task<void> refreshing = refreshAccessToken();
    co_await refreshing;
    if (!self)
        throw AuthApiError::noSession();
    failUnlessCurrent(sessionIsCurrent);
    if (!_accessToken)
        throw AuthApiError::noSession();
    QCoro::Task<T> calling = call(*_accessToken);
    if constexpr (std::is_void_v<T>) {
        co_await calling;
    } else {
        T result = co_await calling;
        co_return result;
    }
}
