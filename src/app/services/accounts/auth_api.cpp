/*
 * Talks to the accounts service: each operation builds a JSON body, sends it through the injected
 * transport and decodes the answer. Replies pass through one check that yields a JSON object for a
 * 2xx status and throws an `AuthApiError` otherwise, so the operations deal with successful
 * replies alone. Those that start or renew a session share `sessionFrom`. Operations on a
 * signed-in account pass the access token as the bearer token, while the refresh and revoke calls
 * carry the refresh token in the body.
 */
#include "services/accounts/auth_api.h"

#include "constants/build_settings.h"
#include "services/accounts/auth_reply_keys.h"
#include "services/accounts/http_auth_transport.h"
#include "utils/argument_error.h"
#include "utils/json_document.h"
#include "utils/json_object_reader.h"
#include "utils/json_type_names.h"

#include <QCoroTask>
#include <simdjson.h>

#include <memory>

namespace {

const QString kBadResponse = QStringLiteral("bad_response");

// One reply object and the parsed document it lives in.
struct AuthReply {
    explicit AuthReply(JsonDocument parsed) : document(std::move(parsed)) {}

    // Owns the memory that the object and its members point into, so the reply must outlive
    // everything read from it.
    JsonDocument document;
    // Unchecked access: `authReplyOf` hands out a reply after proving that the root is an object.
    [[nodiscard]] simdjson::dom::object object() const { return document.root().get_object().value_unsafe(); }
};

using AuthReplyPtr = std::shared_ptr<const AuthReply>;

AuthApiError badResponse(std::optional<int> status, QString detail)
{
    return AuthApiError(kBadResponse, status, std::move(detail));
}

// A 2xx answer is the reply object; any other status is the service's refusal.
AuthReplyPtr authReplyOf(const AuthResponse& response)
{
    const int status = response.statusCode;
    const bool success = status >= 200 && status <= 299;
    QByteArray text = response.body.toUtf8();
    // An empty 200 is an error, since callers need an object. An empty 503 is read as `{}` and so
    // ends below as "no error code in body", keeping its status.
    if (text.trimmed().isEmpty()) {
        if (success)
            throw badResponse(status, QStringLiteral("empty body"));
        text = "{}";
    }
    auto reply = std::make_shared<AuthReply>(JsonDocument::parse(std::string_view(text.constData(), size_t(text.size()))));
    // Applies to any status, so an HTML page sent with a 502 also gives "bad_response" with 502.
    if (!reply->document.ok())
        throw badResponse(status, QString::fromStdString(reply->document.error().detail));
    const simdjson::dom::element root = reply->document.root();
    if (!root.is_object()) {
        const std::string_view kind = JsonTypeNames::of(root);
        throw badResponse(status, QStringLiteral("body is ") + QString::fromLatin1(kind.data(), qsizetype(kind.size())));
    }
    if (success)
        return reply;
    const auto error = reply->object()["error"];
    if (error.error() != simdjson::SUCCESS || !error.is_string())
        throw AuthApiError(kBadResponse, status, QStringLiteral("no error code in body"));
    const QString code = jsonQString(error.get_string().value_unsafe());
    // A 403 whose `error` is "x" throws code "x" with status 403; an empty code falls back to
    // "bad_response".
    throw AuthApiError(code.isEmpty() ? kBadResponse : code, status);
}

// Takes the transport and request by value, so the coroutine frame holds them while the answer is
// awaited.
QCoro::Task<AuthReplyPtr> replyTo(AuthTransport transport, AuthRequest request)
{
    QCoro::Task<AuthResponse> sending = transport(std::move(request));
    const AuthResponse response = co_await sending;
    co_return authReplyOf(response);
}

// Bridges the decoders, which return errors, to the operations here, which throw them through
// their task.
template <typename T>
T valueOrThrow(Expected<T, AuthApiError> decoded)
{
    if (!decoded.ok())
        throw decoded.error();
    return std::move(decoded).value();
}

// A member that must be non-empty text, else "bad_response" with `context` and the reply's keys.
QString requiredReplyText(simdjson::dom::object reply, std::string_view key, const QString& context)
{
    // A missing member and an empty one are refused alike. The detail gives the keys that did
    // arrive, not their values.
    const std::optional<QString> value = JsonObjectReader(reply).optionalString(key);
    if (!value || value->isEmpty())
        throw badResponse(std::nullopt, context + authReplyKeys(reply));
    return *value;
}

OrderedJson bodyOf(std::initializer_list<std::pair<const char*, QString>> members)
{
    OrderedJson body = OrderedJson::object();
    for (const auto& [key, value] : members)
        body[key] = JsonWriter::utf8(value);
    return body;
}

}  // namespace

// Paths begin with a slash and are appended to the base as they stand, so a base that ends in a
// slash would produce a double one.
AuthApi::AuthApi(QString baseUrl, AuthTransport transport)
    : _baseUrl(std::move(baseUrl))
    , _transport(std::move(transport))
{
}

AuthApi AuthApi::production()
{
    return AuthApi(QString::fromUtf8(BuildSettings::kAccountsApiBaseUrl), httpAuthTransport());
}

AuthRequest AuthApi::request(const QString& path, OrderedJson body, std::optional<QString> bearerToken,
                             QString method) const
{
    return AuthRequest{_baseUrl + path, std::move(body), std::move(bearerToken), std::move(method)};
}

QCoro::Task<void> AuthApi::requestOtp(QString email) const
{
    QCoro::Task<AuthReplyPtr> calling =
        replyTo(_transport, request(QStringLiteral("/v1/otp/request"), bodyOf({{"email", email}})));
    // Awaited for its errors alone: a 2xx object means the request was accepted, and its content
    // is ignored.
    co_await calling;
}

// Members are read before the first suspension; after it the coroutine uses just its own
// parameters and the reply, which stays alive until the session has been decoded.
QCoro::Task<AuthSession> AuthApi::sessionFrom(QString path, OrderedJson body, bool userIdRequired) const
{
    QCoro::Task<AuthReplyPtr> calling = replyTo(_transport, request(path, std::move(body)));
    const AuthReplyPtr reply = co_await calling;
    co_return valueOrThrow(AuthSession::fromReply(reply->object(), userIdRequired));
}

QCoro::Task<AuthSession> AuthApi::verifyOtp(QString code, QString email) const
{
    // Hands on the task of `sessionFrom` without awaiting it, so errors surface when the caller
    // awaits. Signing in passes true to demand a user id.
    return sessionFrom(QStringLiteral("/v1/otp/verify"), bodyOf({{"email", email}, {"code", code}}), true);
}

QCoro::Task<AuthSession> AuthApi::googleSignIn(QString idToken) const
{
    return sessionFrom(QStringLiteral("/v1/google/signin"), bodyOf({{"id_token", idToken}}), true);
}

QCoro::Task<QString> AuthApi::googleDesktopExchange(QString code, QString codeVerifier, QString redirectUri) const
{
    QCoro::Task<AuthReplyPtr> calling = replyTo(
        _transport, request(QStringLiteral("/v1/google/desktop-exchange"),
                            bodyOf({{"code", code}, {"code_verifier", codeVerifier}, {"redirect_uri", redirectUri}})));
    const AuthReplyPtr reply = co_await calling;
    // The text is copied out of the reply before the document is released. `googleSignIn` takes a
    // token of this kind to start the session.
    co_return requiredReplyText(reply->object(), "id_token",
                                QStringLiteral("desktop-exchange reply carried no id_token: "));
}

QCoro::Task<AuthSession> AuthApi::refreshSession(QString refreshToken) const
{
    // Passes false because a refresh continues a known session, so its reply need not name the
    // user.
    return sessionFrom(QStringLiteral("/v1/token/refresh"), bodyOf({{"refresh_token", refreshToken}}), false);
}

// Ends when the service accepts the token for revoking; a refusal is thrown like any other.
QCoro::Task<void> AuthApi::revoke(QString refreshToken) const
{
    QCoro::Task<AuthReplyPtr> calling =
        replyTo(_transport, request(QStringLiteral("/v1/token/revoke"), bodyOf({{"refresh_token", refreshToken}})));
    co_await calling;
}

QCoro::Task<void> AuthApi::convertGuid(QString accessToken, QString guid) const
{
    QCoro::Task<AuthReplyPtr> calling =
        replyTo(_transport, request(QStringLiteral("/v1/guid/convert"), bodyOf({{"guid", guid}}), accessToken));
    co_await calling;
}

QCoro::Task<QString> AuthApi::lanHostProof(QString accessToken, QString hostInstallId,
                                           std::optional<QString> pairingPubkey) const
{
    // Rejected before anything is sent. As this is a coroutine, the error reaches the caller
    // through the awaited task.
    if (pairingPubkey && pairingPubkey->isEmpty())
        throw ArgumentError(QStringLiteral("pairingPubkey"), QString(), QStringLiteral("must not be empty when given"));
    OrderedJson body = bodyOf({{"host_install_id", hostInstallId}});
    // Without a key the member is left out altogether rather than sent as null or empty.
    if (pairingPubkey)
        body["pairing_pubkey"] = JsonWriter::utf8(*pairingPubkey);
    QCoro::Task<AuthReplyPtr> calling =
        replyTo(_transport, request(QStringLiteral("/v1/lan-host-proof"), std::move(body), accessToken));
    const AuthReplyPtr reply = co_await calling;
    co_return requiredReplyText(reply->object(), "proof", QStringLiteral("lan-host-proof reply carried no proof: "));
}

QCoro::Task<AccountDeletionResult> AuthApi::deleteAccount(QString accessToken,
                                                          std::optional<QString> expectedUserId) const
{
    // With no expected user the body is `{}`.
    OrderedJson body = OrderedJson::object();
    if (expectedUserId)
        body["expected_user_id"] = JsonWriter::utf8(*expectedUserId);
    QCoro::Task<AuthReplyPtr> calling =
        replyTo(_transport, request(QStringLiteral("/v1/account/delete"), std::move(body), accessToken));
    const AuthReplyPtr reply = co_await calling;
    // Once the service has answered 2xx, odd or missing fields no longer raise an error, so a
    // finished deletion is not reported as failed.
    co_return AccountDeletionResult::fromReply(reply->object());
}

QCoro::Task<AccountDisplay> AuthApi::accountDisplay(QString accessToken) const
{
    // The one call here that names its method; its body is an empty object.
    QCoro::Task<AuthReplyPtr> calling = replyTo(
        _transport, request(QStringLiteral("/v1/account/identities"), OrderedJson::object(), accessToken,
                            QStringLiteral("GET")));
    const AuthReplyPtr reply = co_await calling;
    const auto account = reply->object()["account"];
    // Covers a missing member; one that is present but not an object is refused by the decoder
    // below, also as "bad_response".
    if (account.error() != simdjson::SUCCESS)
        throw badResponse(std::nullopt, QStringLiteral("identities reply carried no account"));
    co_return valueOrThrow(AccountDisplay::fromJson(account.value_unsafe(), QStringLiteral("identities reply")));
}
