#include "services/accounts/http_auth_transport.h"

#include "platform/clock.h"
#include "services/accounts/auth_api_error.h"
#include "utils/argument_error.h"
#include "utils/secure_address.h"

#include <QCoroNetworkReply>
#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QUrl>

#include <memory>

namespace {

const QString kGetMethod = QStringLiteral("GET");
const QString kPostMethod = QStringLiteral("POST");

AuthApiError noAnswer(const QString& detail)
{
    return AuthApiError(QStringLiteral("network"), std::nullopt, detail);
}

// Qt flags 4xx and 5xx answers as errors (400 as an invalid operation); they
// are answers all the same. A transport failure after the head is not.
bool isAnswer(QNetworkReply::NetworkError error, int status)
{
    return error == QNetworkReply::NoError
        || (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
        || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError)
        || (error == QNetworkReply::ProtocolInvalidOperationError && status == 400);
}

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

// How a reply ended: its body as far as it was read, or why it was aborted.
struct ReplyEnd {
    QByteArray body;
    bool timedOut = false;
    bool oversized = false;
};

// Waits for the reply to finish, giving each stage its own time limit: the
// limit starts again once the request is sent and once the head arrives.
// The body is read as it comes, and the reply aborted once it passes the cap.
QCoro::Task<ReplyEnd> finishInStages(QPointer<QNetworkReply> reply, Clock& clock)
{
    struct Watch {
        Clock::TimerId timer = 0;
        ReplyEnd end;
    };
    const auto watch = std::make_shared<Watch>();
    const auto collect = [reply, watch] {
        if (!reply || watch->end.oversized)
            return;
        watch->end.body += reply->readAll();
        if (watch->end.body.size() > HttpAuthTransport::kMaxBodyBytes) {
            watch->end.oversized = true;
            watch->end.body.clear();
            reply->abort();
        }
    };
    const auto arm = [reply, watch, &clock] {
        if (watch->timer != 0)
            clock.cancel(watch->timer);
        watch->timer = clock.schedule(HttpAuthTransport::kStageTimeoutMs * 1000, [reply, watch] {
            watch->timer = 0;
            if (reply && reply->isRunning()) {
                watch->end.timedOut = true;
                reply->abort();
            }
        });
    };
    QObject::connect(reply.data(), &QNetworkReply::requestSent, reply.data(), arm);
    QObject::connect(reply.data(), &QNetworkReply::metaDataChanged, reply.data(), arm);
    QObject::connect(reply.data(), &QNetworkReply::readyRead, reply.data(), collect);
    arm();
    co_await reply.data();
    if (watch->timer != 0)
        clock.cancel(watch->timer);
    collect();
    co_return std::move(watch->end);
}

QCoro::Task<AuthResponse> sendAuthRequest(AuthRequest request, Clock* clock)
{
    if (request.method != kGetMethod && request.method != kPostMethod)
        throw ArgumentError(QStringLiteral("method"), request.method, QStringLiteral("must be GET or POST"));
    const QUrl url(request.url, QUrl::StrictMode);
    if (!url.isValid() || !isSecureAddress(url)) {
        const QString place = url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery
                                           | QUrl::RemoveFragment).toString();
        throw noAnswer(QStringLiteral("refused to send to %1: neither https nor on this computer").arg(place));
    }

    QNetworkRequest outgoing(url);
    outgoing.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (request.bearerToken)
        outgoing.setRawHeader("authorization", "Bearer " + request.bearerToken->toUtf8());

    // Its own manager for each request: destroying it at the end closes the
    // connection. An abort (time limit, oversized body) resumes this coroutine
    // from inside the reply's own call, so the manager and its reply go on the
    // next turn of the loop, never while that call is still on the stack.
    const std::unique_ptr<QNetworkAccessManager, DeleteLater> network(new QNetworkAccessManager);
    QPointer<QNetworkReply> reply;
    if (request.method == kPostMethod) {
        outgoing.setRawHeader("content-type", "application/json; charset=utf-8");
        reply = network->post(outgoing, JsonWriter::compactBytes(request.body));
    } else {
        reply = network->get(outgoing);
    }
    QCoro::Task<ReplyEnd> finishing = finishInStages(reply, *clock);
    const ReplyEnd end = co_await finishing;
    if (end.timedOut)
        throw noAnswer(QStringLiteral("no answer within %1 s").arg(HttpAuthTransport::kStageTimeoutMs / 1000));
    if (end.oversized)
        throw noAnswer(QStringLiteral("the reply body is larger than %1 KiB").arg(HttpAuthTransport::kMaxBodyBytes / 1024));
    if (!reply)
        throw noAnswer(QStringLiteral("the reply was lost"));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || !isAnswer(reply->error(), status.toInt()))
        throw noAnswer(reply->errorString());
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString body = utf8(end.body);
    if (utf8.hasError())
        throw noAnswer(QStringLiteral("the reply body is not UTF-8"));
    co_return AuthResponse{status.toInt(), std::move(body)};
}

}  // namespace

AuthTransport HttpAuthTransport::transport(Clock& clock)
{
    return [clock = &clock](AuthRequest request) { return sendAuthRequest(std::move(request), clock); };
}

AuthGet HttpAuthTransport::get(Clock& clock)
{
    return [clock = &clock](QString url) {
        return sendAuthRequest(AuthRequest{std::move(url), OrderedJson::object(), std::nullopt, kGetMethod}, clock);
    };
}

AuthTransport httpAuthTransport()
{
    return HttpAuthTransport::transport(Clock::system());
}

QCoro::Task<AuthResponse> httpAuthGet(QString url)
{
    return sendAuthRequest(AuthRequest{std::move(url), OrderedJson::object(), std::nullopt, kGetMethod}, &Clock::system());
}
