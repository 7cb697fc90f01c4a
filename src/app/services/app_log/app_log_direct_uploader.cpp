/*
 * Turns a batch of session records into one compressed HTTP post and answers whether the batch is
 * done with. send() checks the account, builds body and headers once, and gives the authorizer a
 * callback. Each run of that callback goes through postOnce() to transmit(), which checks the
 * address, charges the budget where needed and posts. The response returns through the authorizer
 * to send(), which acknowledges only a 2xx status with a confirming body. Failures travel as
 * exceptions to whoever awaits the task.
 */
#include "services/app_log/app_log_direct_uploader.h"

#include "platform/timed_network_reply.h"

#include "constants/build_settings.h"
#include "platform/clock.h"
#include "platform/debug_console.h"
#include "services/app_log/app_log_sink.h"
#include "services/app_log/log_upload_deferred.h"
#include "services/app_log/log_upload_error.h"
#include "services/app_log/metered_log_upload_budget.h"
#include "utils/argument_error.h"
#include "utils/gzip.h"
#include "utils/json_document.h"
#include "utils/json_object_reader.h"
#include "utils/secure_address.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

#include <utility>
#include <nlohmann/json.hpp>
#include <simdjson.h>

namespace {

const QString kUploadPath = QStringLiteral("/api/logs");
const QString kConsolePrefix = QStringLiteral("AppLogDirectUploader: ");
constexpr qsizetype kMaxBuildStampLength = 64;

// The base address with one trailing "/" of its path removed, then the upload path.
QUrl uploadUrlFor(const QString& baseUrl)
{
    QUrl url(baseUrl);
    QString path = url.path();
    // Avoids a doubled slash: "/base/" becomes "/base/api/logs", and a bare "/" becomes
    // "/api/logs".
    if (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path + kUploadPath);
    return url;
}

// Fails on a missing member and on one of another type, naming the object and key. Empty text is
// accepted.
QString requiredText(const OrderedJson& object, const char* key, const char* objectName)
{
    const auto member = object.find(key);
    if (member == object.end() || !member->is_string())
        throw ArgumentError(QString::fromLatin1(objectName), QString::fromLatin1(key), QStringLiteral("must hold text"));
    return QString::fromStdString(member->get<std::string>());
}

// The fields of the batch's session header that the post is made of.
struct BatchSession {
    QString sessionId;
    QString installId;
    QString installClass;
    QString accountId;
    QString platform;
    QString appVersion;

    static BatchSession from(const OrderedJson& request)
    {
        const auto header = request.find("header");
        if (header == request.end() || !header->is_object())
            throw ArgumentError(QStringLiteral("request"), QStringLiteral("header"), QStringLiteral("must be an object"));
        // The session id may stand in the header or at the top of the request, and the header wins
        // when it has one. The error then names the object that was searched.
        const bool headerHasSession = header->contains("session_id");
        return {requiredText(headerHasSession ? *header : request, "session_id", headerHasSession ? "header" : "request"),
                requiredText(*header, "install_id", "header"),
                requiredText(*header, "install_class", "header"),
                requiredText(*header, "account_id", "header"),
                requiredText(*header, "platform", "header"),
                requiredText(*header, "app_version", "header")};
    }
};

OrderedJson uploadBody(const BatchSession& session, const OrderedJson& records)
{
    // Each record is sent as a string holding its compact JSON, not as a nested object:
    // {"level":"info"} travels as "{\"level\":\"info\"}". Starting from an explicit array makes an
    // empty batch "[]" instead of null.
    OrderedJson recordTexts = OrderedJson::array();
    for (const OrderedJson& record : records)
        recordTexts.push_back(JsonWriter::compact(record));
    OrderedJson batch = OrderedJson::object();
    batch["role"] = "appclient";
    // Built by the sink's own naming function, so the name sent matches that of the session file
    // on disk as long as the three ids agree.
    batch["source_file"] =
        JsonWriter::utf8(AppLogSink::fileNameFor(session.installId, session.accountId, session.sessionId));
    batch["records"] = std::move(recordTexts);

    OrderedJson body = OrderedJson::object();
    body["host_session"] = JsonWriter::utf8(session.sessionId);
    body["provenance"] = JsonWriter::utf8(QStringLiteral("app-") + session.installClass);
    body["account_id"] = JsonWriter::utf8(session.accountId);
    // The key is left out, not sent empty, when the version is no release stamp.
    if (const std::optional<QString> stamp = AppLogDirectUploader::buildStampFor(session.appVersion))
        body["build"] = JsonWriter::utf8(*stamp);
    body["batches"] = OrderedJson::array({std::move(batch)});
    return body;
}

// Echoes the sequence value just as the request held it, whatever its JSON type.
OrderedJson acknowledgement(const OrderedJson& seq)
{
    OrderedJson reply = OrderedJson::object();
    reply["status"] = "ok";
    reply["acked_seq"] = seq;
    return reply;
}

// A success status alone is not enough: the body must parse as a JSON object whose "ok" is true.
// Broken JSON, an array or a missing "ok" all count as not acknowledged.
bool acknowledges(const QByteArray& body)
{
    const JsonDocument document = JsonDocument::parse(std::string_view(body.constData(), size_t(body.size())));
    if (!document.ok() || !document.root().is_object())
        return false;
    return JsonObjectReader(document.root().get_object().value_unsafe()).optionalBool("ok") == std::optional(true);
}

}  // namespace

// Shared read-only by all runs of the post callback, so a repeated post sends the same bytes and
// differs only in its token.
struct AppLogDirectUploader::PreparedPost {
    QByteArray body;  // compressed
    QList<std::pair<QByteArray, QByteArray>> headers;
};

// The address check reads _uploadUrl, so that member must stay declared before _secureAddress:
// members are initialized in declaration order.
AppLogDirectUploader::AppLogDirectUploader(const QString& baseUrl, LogUploadAuthorizer authorizer,
                                           NetworkKindSource networkKind, AccountIdSource accountId,
                                           PreferenceStore& preferences, Clock& clock, QObject* parent)
    : QObject(parent)
    , _uploadUrl(uploadUrlFor(baseUrl))
    , _secureAddress(isSecureAddress(_uploadUrl))
    , _authorizer(std::move(authorizer))
    , _networkKind(std::move(networkKind))
    , _accountId(std::move(accountId))
    , _preferences(preferences)
    , _clock(clock)
    , _network(new QNetworkAccessManager(this))
{
    // A function-local static runs the check once per process, however many uploaders are made.
    // The result is not used; the call matters for its console message.
    [[maybe_unused]] static const bool enabled =
        resolveAppLogUploadEnabled(QString::fromUtf8(BuildSettings::kLogUploadSwitch));
}

AppLogDirectUploader::~AppLogDirectUploader() = default;

std::optional<QString> AppLogDirectUploader::buildStampFor(const QString& appVersion)
{
    // Accepts three dotted numbers, an optional leading "v" and an optional suffix after "+", "."
    // or "-". "v1.2.3-rc.1" passes; "1.2" and "dev" do not.
    static const QRegularExpression pattern(
        QStringLiteral("^v?[0-9]+\\.[0-9]+\\.[0-9]+(?:[+.-][A-Za-z0-9.-]+)?$"));
    if (appVersion.size() > kMaxBuildStampLength || !pattern.match(appVersion).hasMatch())
        return std::nullopt;
    return appVersion;
}

// Every path returns true. An unset switch or "1" is silent, while "0" and other values are only
// explained on the console.
bool AppLogDirectUploader::resolveAppLogUploadEnabled(const QString& switchValue)
{
    const QString value = switchValue.trimmed();
    if (value.isEmpty() || value == QStringLiteral("1"))
        return true;
    if (value == QStringLiteral("0")) {
        DebugConsole::print(kConsolePrefix + QStringLiteral("QUORBEL_LOG_UPLOAD=0 on a \"%1\" build: diagnostics upload "
                                                            "is mandatory outside dev builds (FD7), so the disable is "
                                                            "ignored")
                                                 .arg(kReleaseChannel));
        return true;
    }
    DebugConsole::print(kConsolePrefix + QStringLiteral("QUORBEL_LOG_UPLOAD=%1 is not 1 or 0; diagnostics upload is "
                                                        "mandatory (FD7), so it stays on")
                                             .arg(value));
    return true;
}

QCoro::Task<OrderedJson> AppLogDirectUploader::send(OrderedJson request)
{
    const BatchSession session = BatchSession::from(request);
    // A request without "seq" is not an error here; null is then echoed back.
    const OrderedJson seq = request.value("seq", OrderedJson());
    const std::optional<QString> currentAccountId = _accountId(session.installClass);
    // An account that is not loaded yet is not a mismatch. Deferring keeps the batch
    // unacknowledged, where the branch below would retire it.
    if (!currentAccountId)
        throw LogUploadDeferred(LogUploadDeferred::kAccountNotLoaded);
    if (*currentAccountId != session.accountId) {
        // Records of an earlier account of this launch never go out under the current one.
        DebugConsole::print(kConsolePrefix + QStringLiteral("retiring unsent tail for superseded account %1 (current %2)")
                                                 .arg(session.accountId, *currentAccountId));
        // Acknowledged although nothing was sent, since an unacknowledged batch would be offered
        // again and could never match the current account. The extra flag tells this case from a
        // real upload.
        OrderedJson reply = acknowledgement(seq);
        reply["retired_superseded_identity"] = true;
        co_return reply;
    }

    const auto records = request.find("records");
    if (records == request.end() || !records->is_array())
        throw ArgumentError(QStringLiteral("request"), QStringLiteral("records"), QStringLiteral("must be a list"));
    // Held by shared pointer because the callback given to the authorizer, and each post it
    // starts, may need the data independently of this coroutine's own frame.
    auto prepared = std::make_shared<PreparedPost>();
    prepared->body = Gzip::compress(JsonWriter::compactBytes(uploadBody(session, *records)), kCompressionLevel);
    prepared->headers = {
        {"Content-Type", "application/json"},
        {"Content-Encoding", "gzip"},
        {"User-Agent", kUserAgent.toUtf8()},
        {"X-Quorbel-Install", session.installId.toUtf8()},
        {"X-Quorbel-Platform", session.platform.toUtf8()},
        {"X-Quorbel-Version", session.appVersion.toUtf8()},
        {"X-Quorbel-Channel", kReleaseChannel.toUtf8()},
    };
    // The callback holds only a weak pointer, so it may be run after the uploader is destroyed;
    // postOnce() then fails instead of touching a dead object.
    QPointer<AppLogDirectUploader> self(this);
    LogUploadPost post = [self, prepared](std::optional<QString> accessToken) {
        return postOnce(self, prepared, std::move(accessToken));
    };
    QCoro::Task<LogUploadResponse> posting = _authorizer(std::move(post));
    const LogUploadResponse response = co_await posting;
    // Redirects are not followed, so a 302 also ends here as a refusal.
    if (response.statusCode < 200 || response.statusCode > 299)
        throw LogUploadError::refused(response.statusCode);
    if (!acknowledges(response.body))
        throw LogUploadError::notAcknowledged();
    co_return acknowledgement(seq);
}

// Static, so that it can test `self` before any member is used. Its parameters are copies kept in
// the coroutine frame and do not depend on the callback object staying alive.
QCoro::Task<LogUploadResponse> AppLogDirectUploader::postOnce(QPointer<AppLogDirectUploader> self,
                                                             std::shared_ptr<const PreparedPost> prepared,
                                                             std::optional<QString> accessToken)
{
    if (!self)
        throw StateError(QStringLiteral("the log uploader is gone"));
    QCoro::Task<LogUploadResponse> transmitting = self->transmit(std::move(prepared), std::move(accessToken));
    LogUploadResponse response = co_await transmitting;
    co_return response;
}

// Charges the post to the budget unless the link is unmetered. An unknown link is treated as
// metered, and having no network defers the upload before anything is charged.
QCoro::Task<> AppLogDirectUploader::chargeIfMetered(qint64 bytes)
{
    switch (_networkKind()) {
    case NetworkKind::unmetered:
        co_return;
    case NetworkKind::none:
        throw LogUploadDeferred(LogUploadDeferred::kNoNetwork);
    case NetworkKind::metered:
    case NetworkKind::unknown:
        break;
    }
    if (!_budget)
        _budget = std::make_unique<MeteredLogUploadBudget>(_preferences, _clock);
    QCoro::Task<> charging = _budget->charge(bytes);
    co_await charging;
}

QCoro::Task<LogUploadResponse> AppLogDirectUploader::transmit(std::shared_ptr<const PreparedPost> prepared,
                                                              std::optional<QString> accessToken)
{
    // Taken before the first suspension, because `this` may be destroyed while the charge is
    // awaited.
    QPointer<AppLogDirectUploader> self(this);
    // Checked before charging, so a refused address costs no budget and no data leaves.
    if (!_secureAddress) {
        throw LogUploadError(LogUploadError::Kind::insecure,
                             QStringLiteral("log upload refused: %1 is neither https nor on this computer")
                                 .arg(_uploadUrl.toString()));
    }
    // The size charged is that of the compressed body, without headers. It happens per post, so a
    // second run of the callback is charged again, and a charge that throws prevents the post.
    QCoro::Task<> charging = chargeIfMetered(prepared->body.size());
    co_await charging;
    if (!self)
        throw StateError(QStringLiteral("the log uploader is gone"));

    QNetworkRequest request(_uploadUrl);
    for (const auto& [name, value] : prepared->headers)
        request.setRawHeader(name, value);
    // Without a token, or with an empty one, the post goes out with no Authorization header.
    if (accessToken && !accessToken->isEmpty())
        request.setRawHeader("Authorization", "Bearer " + accessToken->toUtf8());
    // A redirect is an answer like any other status: the body and token go nowhere else.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    TimedNetworkReply timed(_network->post(request, prepared->body));
    QCoro::Task<void> finishing = timed.finish(_clock, kRequestTimeoutMs);
    // From here on only locals and static constants are used, so the uploader need not be checked
    // again after the wait.
    co_await std::move(finishing);
    QNetworkReply* const reply = timed.reply();
    // Tested before the reply pointer, so that a timeout is reported as such even if the reply is
    // gone as well.
    if (timed.timedOut())
        throw LogUploadError(LogUploadError::Kind::timeout,
                             QStringLiteral("log upload got no response within %1 s").arg(kRequestTimeoutMs / 1000));
    if (!reply)
        throw LogUploadError(LogUploadError::Kind::transport, QStringLiteral("log upload reply was lost"));
    // The attribute is valid only if an HTTP response arrived. A failed connection therefore
    // becomes a transport error, while a 4xx or 5xx is returned with its body for send() to judge.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw LogUploadError(LogUploadError::Kind::transport,
                             QStringLiteral("log upload failed: %1").arg(reply->errorString()));
    co_return LogUploadResponse{status.toInt(), reply->readAll()};
}
