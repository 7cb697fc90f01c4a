/*
 * Turns a device approval link into one POST to the accounts service and judges the answer.
 * `lookup`, `approve` and `deny` each build a body with `request` and send it through `postGrant`,
 * which gives back only replies that `grantReplyOf` accepted by status. `lookup` then checks the
 * fields and compares the install id with the link, while `approve` and `deny` just require a true
 * `ok`. A refusal by the service is thrown with the service's own code where it gave one.
 */
#include "services/accounts/device_grant_api.h"

#include "constants/build_settings.h"
#include "services/accounts/auth_api_error.h"
#include "services/accounts/auth_reply_keys.h"
#include "services/accounts/http_auth_transport.h"
#include "utils/json_document.h"
#include "utils/json_object_reader.h"
#include "utils/json_writer.h"

#include <QCoroTask>
#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <memory>

namespace {

const QString kGrantBadResponse = QStringLiteral("bad_response");
const QString kLookupPath = QStringLiteral("/v1/device/lookup");
const QString kApprovePath = QStringLiteral("/v1/device/approve");
const QString kDenyPath = QStringLiteral("/v1/device/deny");

// A grant reply read leniently: a body that is blank, not JSON or not a JSON
// object counts as an empty object.
class GrantReply final {
public:
    // The document starts as `{}` and is replaced only by a parse that yielded an object, so
    // `object` has something to return for whatever came in. A body of `[1]` leaves the `{}` in
    // place.
    explicit GrantReply(const QString& body)
        : _document(JsonDocument::parse(std::string_view("{}")))
    {
        const QByteArray text = body.toUtf8();
        if (text.trimmed().isEmpty())
            return;
        JsonDocument parsed = JsonDocument::parse(std::string_view(text.constData(), size_t(text.size())));
        if (parsed.ok() && parsed.root().is_object())
            _document = std::move(parsed);
    }

    // Skips the error check because the constructor leaves an object at the root in each case. The
    // result points into `_document`, so it may be used only while this reply is alive.
    [[nodiscard]] simdjson::dom::object object() const { return _document.root().get_object().value_unsafe(); }

private:
    JsonDocument _document;
};

using GrantReplyPtr = std::shared_ptr<const GrantReply>;

// Used for replies that already passed the 2xx check but whose content is unusable, which is why
// no status goes into the error.
AuthApiError grantReplyRefused(QString detail)
{
    return AuthApiError(kGrantBadResponse, std::nullopt, std::move(detail));
}

// A 2xx answer must be a non-empty object; any other status is the service's refusal.
GrantReplyPtr grantReplyOf(const AuthResponse& response, const QString& path)
{
    const int status = response.statusCode;
    auto reply = std::make_shared<const GrantReply>(response.body);
    const simdjson::dom::object object = reply->object();
    if (status >= 200 && status <= 299) {
        // An unreadable body has become an empty object by now, so a 200 with an HTML page and a
        // 200 with `{}` both end here.
        if (object.size() == 0)
            throw AuthApiError(kGrantBadResponse, status, QStringLiteral("unreadable ") + path + QStringLiteral(" reply"));
        return reply;
    }
    // A redirect such as 302 comes this way too. For example, status 409 with `{"error":"busy"}`
    // throws code `busy` with 409, while `{"error":5}` throws "bad_response" with 409.
    const auto error = object["error"];
    if (error.error() != simdjson::SUCCESS || !error.is_string())
        throw AuthApiError(kGrantBadResponse, status, QStringLiteral("no error code in ") + path + QStringLiteral(" reply"));
    const QString code = jsonQString(error.get_string().value_unsafe());
    throw AuthApiError(code.isEmpty() ? kGrantBadResponse : code, status);
}

// The parameters are taken by value because the coroutine can be suspended past the life of the
// caller's arguments, and `path` is still needed once the answer is in.
QCoro::Task<GrantReplyPtr> postGrant(AuthTransport transport, AuthRequest request, QString path)
{
    QCoro::Task<AuthResponse> sending = transport(std::move(request));
    const AuthResponse response = co_await sending;
    co_return grantReplyOf(response, path);
}

// `ok` must be the boolean true.
void requireGrantOk(simdjson::dom::object reply, const QString& context)
{
    // An empty optional compares unequal to true, so a reply without a readable `ok` is refused
    // just like one that says false.
    if (JsonObjectReader(reply).optionalBool("ok") != true)
        throw grantReplyRefused(context + authReplyKeys(reply));
}

DeviceGrantView grantViewOf(simdjson::dom::object reply, const DeviceApprovalLink& link)
{
    const JsonObjectReader reader(reply);
    const std::optional<QString> hostName = reader.optionalString("host_name");
    const std::optional<QString> platform = reader.optionalString("platform");
    const std::optional<QString> hostInstallId = reader.optionalString("host_install_id");
    // `same_network` may be absent, but a value that is present and unreadable refuses the reply
    // instead of passing for "not known". `expires_in` is required to be readable even though the
    // view does not carry it.
    const bool sameNetworkReadable = !reader.has("same_network") || reader.optionalBool("same_network").has_value();
    const bool expiresInReadable = reader.optionalInt("expires_in").has_value();
    if (!hostName || !platform || !hostInstallId || !sameNetworkReadable || !expiresInReadable)
        throw grantReplyRefused(QStringLiteral("device lookup reply: ") + authReplyKeys(reply));
    // `approve` sends the link's install id, so the user must be shown that same computer;
    // otherwise they could read one name and approve another.
    if (*hostInstallId != link.hostInstallId)
        throw grantReplyRefused(QStringLiteral("device lookup named a different computer"));
    const QString context = QStringLiteral("device lookup reply");
    const auto account = reply["account"];
    if (account.error() != simdjson::SUCCESS)
        throw grantReplyRefused(context + QStringLiteral(" carried no account"));
    Expected<AccountDisplay, AuthApiError> display = AccountDisplay::fromJson(account.value_unsafe(), context);
    // `fromJson` returns its failure as a value; throwing it here gives callers of `lookup` a
    // single way to see errors.
    if (!display.ok())
        throw display.error();
    return DeviceGrantView{*hostName, *platform, reader.optionalBool("same_network"), std::move(display).value()};
}

}  // namespace

DeviceGrantApi::DeviceGrantApi(QString baseUrl, AuthTransport transport)
    : _baseUrl(std::move(baseUrl))
    , _transport(std::move(transport))
{
}

DeviceGrantApi DeviceGrantApi::production()
{
    return DeviceGrantApi(QString::fromUtf8(BuildSettings::kAccountsApiBaseUrl), httpAuthTransport());
}

// The access token stays out of the JSON body and travels as the request's bearer token.
AuthRequest DeviceGrantApi::request(const QString& path, const DeviceApprovalLink& link, const QString& accessToken) const
{
    OrderedJson body = OrderedJson::object();
    body["user_code"] = JsonWriter::utf8(link.userCode);
    body["host_install_id"] = JsonWriter::utf8(link.hostInstallId);
    return AuthRequest{_baseUrl + path, std::move(body), accessToken};
}

QCoro::Task<DeviceGrantView> DeviceGrantApi::lookup(DeviceApprovalLink link, QString accessToken) const
{
    QCoro::Task<GrantReplyPtr> posting = postGrant(_transport, request(kLookupPath, link, accessToken), kLookupPath);
    // The pointer has to stay in a local while the view is built, since the object handed to
    // `grantViewOf` points into the document it owns.
    const GrantReplyPtr reply = co_await posting;
    co_return grantViewOf(reply->object(), link);
}

QCoro::Task<void> DeviceGrantApi::approve(DeviceApprovalLink link, QString accessToken) const
{
    QCoro::Task<GrantReplyPtr> posting = postGrant(_transport, request(kApprovePath, link, accessToken), kApprovePath);
    const GrantReplyPtr reply = co_await posting;
    // A 2xx status alone does not count as approval; a normal return means the service also
    // confirmed it in the body.
    requireGrantOk(reply->object(), QStringLiteral("device approve reply: "));
}

QCoro::Task<void> DeviceGrantApi::deny(DeviceApprovalLink link, QString accessToken) const
{
    QCoro::Task<GrantReplyPtr> posting = postGrant(_transport, request(kDenyPath, link, accessToken), kDenyPath);
    const GrantReplyPtr reply = co_await posting;
    requireGrantOk(reply->object(), QStringLiteral("device deny reply: "));
}
