#pragma once

#include "services/accounts/account_deletion_result.h"
#include "services/accounts/account_display.h"
#include "services/accounts/auth_session.h"
#include "services/accounts/auth_transport.h"

#include <QCoroFwd>
#include <QString>

#include <optional>

// The client of the cloud accounts service. Stateless: every call is one
// request through the transport whose JSON object reply becomes a typed
// value; every failure is an `AuthApiError` ("network" when no answer came,
// "bad_response" when the answer broke the reply format, else the service's
// own code). It never retries, refreshes a token or logs. Calls may overlap.
class AuthApi final {
public:
    AuthApi(QString baseUrl, AuthTransport transport);

    // The accounts service this build names, over HTTP.
    [[nodiscard]] static AuthApi production();

    [[nodiscard]] const QString& baseUrl() const { return _baseUrl; }

    QCoro::Task<void> requestOtp(QString email) const;
    QCoro::Task<AuthSession> verifyOtp(QString code, QString email) const;
    QCoro::Task<AuthSession> googleSignIn(QString idToken) const;
    // Answers Google's id token for a code the browser brought back.
    QCoro::Task<QString> googleDesktopExchange(QString code, QString codeVerifier, QString redirectUri) const;
    QCoro::Task<AuthSession> refreshSession(QString refreshToken) const;
    QCoro::Task<void> revoke(QString refreshToken) const;
    QCoro::Task<void> convertGuid(QString accessToken, QString guid) const;
    // Answers the proof; an empty key (rather than none) is a programming error.
    QCoro::Task<QString> lanHostProof(QString accessToken, QString hostInstallId,
                                      std::optional<QString> pairingPubkey) const;
    QCoro::Task<AccountDeletionResult> deleteAccount(QString accessToken, std::optional<QString> expectedUserId) const;
    QCoro::Task<AccountDisplay> accountDisplay(QString accessToken) const;

private:
    // Posts `body` to `path` and reads the session it answers; a refresh answer may leave the user id out.
    QCoro::Task<AuthSession> sessionFrom(QString path, OrderedJson body, bool userIdRequired) const;
    [[nodiscard]] AuthRequest request(const QString& path, OrderedJson body, std::optional<QString> bearerToken = {},
                                      QString method = QStringLiteral("POST")) const;

    QString _baseUrl;
    AuthTransport _transport;
};
