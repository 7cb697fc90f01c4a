#pragma once

#include "services/accounts/auth_api_error.h"
#include "state/account_status.h"
#include "state/change_notifier.h"

#include <QCoroFwd>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class PreferenceStore;

// The account state of this device, and `authorized`: the one gate through
// which an authenticated cloud call gets its access token.
class AccountStore : public ChangeNotifier {
    Q_OBJECT

public:
    explicit AccountStore(QObject* parent = nullptr);

    [[nodiscard]] AccountStatus status() const { return _status; }
    // The signed-in account's id; none when signed out or a guest.
    [[nodiscard]] const std::optional<QString>& userId() const { return _userId; }
    // The last `load` could not read the saved preferences; the status stayed `unknown`.
    [[nodiscard]] bool settingsUnreadable() const { return _settingsUnreadable; }
    // The user has yet to choose between signing in and going on as a guest.
    [[nodiscard]] bool needsFirstRunChoice() const { return _status == AccountStatus::signedOut; }

    static inline const QString kGuidKey = QStringLiteral("quorbel_account_guid");
    static inline const QString kUserIdKey = QStringLiteral("quorbel_account_user_id");
    static inline const QString kHostBoundKey = QStringLiteral("quorbel_account_host_bound");

    // Reads the saved account state: signed in when this computer's engine
    // holds the stored user's sign-in, a guest with a stored device id,
    // else signed out.
    QCoro::Task<void> load(std::shared_ptr<PreferenceStore> preferences);

    // Runs `call` with an access token. When the call fails with an HTTP 401
    // `AuthApiError`, the token is refreshed once and the call runs once more;
    // its result or failure is final. Fails with "no_session" when no token
    // can be had; any other failure of the call passes through.
    template <typename T>
    QCoro::Task<T> authorized(std::function<QCoro::Task<T>(QString accessToken)> call);

protected:
    // Takes a new account state; notifies on a real change.
    void applyAccount(AccountStatus status, std::optional<QString> userId);
    void setAccessToken(std::optional<QString> accessToken) { _accessToken = std::move(accessToken); }
    // Obtains a fresh access token for the session held; without a session to
    // refresh it fails with "no_session".
    virtual QCoro::Task<void> refreshAccessToken();

private:
    AccountStatus _status = AccountStatus::unknown;
    std::optional<QString> _userId;
    std::optional<QString> _accessToken;  // memory only, never persisted
    bool _settingsUnreadable = false;
};

template <typename T>
QCoro::Task<T> AccountStore::authorized(std::function<QCoro::Task<T>(QString accessToken)> call)
{
    // Awaited tasks are named: g++ 12 may destroy a temporary of a co_await operand twice.
    QPointer<AccountStore> self(this);
    if (!_accessToken) {
        QCoro::Task<void> refreshing = refreshAccessToken();
        co_await refreshing;
    }
    if (!self || !_accessToken)
        throw AuthApiError::noSession();
    try {
        QCoro::Task<T> calling = call(*_accessToken);
        T result = co_await calling;
        co_return result;
    } catch (const AuthApiError& error) {
        if (error.status() != 401)
            throw;
    }
    // Only a 401 gets here: the token was refused, so one refresh and one more run.
    if (!self)
        throw AuthApiError::noSession();
    QCoro::Task<void> refreshing = refreshAccessToken();
    co_await refreshing;
    if (!self || !_accessToken)
        throw AuthApiError::noSession();
    QCoro::Task<T> calling = call(*_accessToken);
    T result = co_await calling;
    co_return result;
}
