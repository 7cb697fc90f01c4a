/*
 * Asks an engine for its health document over HTTP, turns the answer into a probe result and has
 * it compared with this app's own build. Control runs from check() through probe() and
 * readHealth() to compareBuilds() and the log. Transport errors, time-outs and malformed answers
 * become unverifiable probes carrying a reason, so callers handle one kind of result.
 */
#include "services/engine_build/engine_build_checker.h"

#include "platform/timed_network_reply.h"

#include "constants/build_settings.h"
#include "platform/clock.h"
#include "services/engine_build/compare_builds.h"
#include "utils/app_log.h"
#include "utils/json_document.h"
#include "utils/install_root.h"
#include "utils/json_object_reader.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <simdjson.h>

#include <memory>

namespace {

const QString kEngineBuildTag = QStringLiteral("engine-build");
const QString kPath = QStringLiteral("/healthz");

EngineProbe unverifiable(QString detail)
{
    return EngineProbe{EngineProbe::Kind::unverifiable, std::nullopt, std::move(detail)};
}

// Narrows the body step by step: JSON, then an object with the expected role, then its build. The
// role is tested before the build so that another service answering on the port is not taken for
// an old engine.
EngineProbe readHealth(const QByteArray& body)
{
    // The simdjson objects below are views into this document, which therefore has to stay alive
    // until the identity is built.
    const JsonDocument document = JsonDocument::parse(std::string_view(body.constData(), std::size_t(body.size())));
    if (!document.ok())
        return unverifiable(QStringLiteral("GET /healthz did not answer JSON"));
    simdjson::dom::object health;
    if (document.root().get_object().get(health) != simdjson::SUCCESS
        || JsonObjectReader(health).optionalString("role") != QStringLiteral("appserver"))
        return unverifiable(QStringLiteral("GET /healthz did not answer as a Quorbel front door"));
    const JsonObjectReader reader(health);
    // A missing "build" key is an answer in itself and ends as a mismatch in compareBuilds(),
    // while a "build" that is not an object ends as unverified.
    if (!reader.contains("build"))
        return EngineProbe{EngineProbe::Kind::unidentified, std::nullopt, {}};
    const std::optional<simdjson::dom::object> build = reader.optionalObject("build");
    if (!build)
        return unverifiable(QStringLiteral("the \"build\" field is not an object"));
    return EngineProbe{EngineProbe::Kind::identified, BuildIdentity::fromWire(*build), {}};
}

void logVerdict(const EngineBuildVerdict& verdict, const QString& address)
{
    const QString subject = QStringLiteral("engine at ") + address;
    switch (verdict.status) {
    case EngineBuildVerdict::Status::match:
        AppLog::i(kEngineBuildTag, subject + QStringLiteral(" is the same build"), verdict.detail);
        return;
    case EngineBuildVerdict::Status::mismatch:
        AppLog::w(kEngineBuildTag,
                  subject + QStringLiteral(" is another build; carrying on because this platform does not stop the app for it"),
                  verdict.detail);
        return;
    case EngineBuildVerdict::Status::unverified:
        AppLog::w(kEngineBuildTag, subject + QStringLiteral(" was not verified"), verdict.detail);
        return;
    case EngineBuildVerdict::Status::notApplicable: return;
    }
}

}  // namespace

EngineBuildChecker::EngineBuildChecker(Clock& clock, std::optional<BuildIdentity> app, QObject* parent)
    : QObject(parent)
    , _clock(clock)
    , _app(std::move(app))
    , _network(new QNetworkAccessManager(this))
{
}

std::optional<BuildIdentity> EngineBuildChecker::thisAppBuild()
{
    const QString version = QString::fromUtf8(BuildSettings::kReleaseVersion).trimmed();
    // Without a usable version there is nothing to compare, and the empty result makes check()
    // skip the network.
    if (version.isEmpty() || version == QStringLiteral("unknown"))
        return std::nullopt;
    return BuildIdentity(version, BuildFlavor::direct, InstallRoot::ownBackendRoot(QCoreApplication::applicationFilePath()));
}

void EngineBuildChecker::logCheckSkipped()
{
    AppLog::i(kEngineBuildTag, QStringLiteral("engine build check skipped: this app build has no release version (a development build)"));
}

QCoro::Task<EngineBuildVerdict> EngineBuildChecker::check(QString host, int port)
{
    if (!_app) {
        logCheckSkipped();
        // The skipped verdict keeps its default status and is returned before any request is sent.
        EngineBuildVerdict skipped;
        skipped.detail = QStringLiteral("this app build has no release version");
        co_return skipped;
    }
    // Copied into the coroutine, so that nothing after the wait reads a member of the checker.
    const BuildIdentity app = *_app;
    QCoro::Task<EngineProbe> probing = probe(host, port);
    const EngineProbe answer = co_await probing;
    EngineBuildVerdict verdict = compareBuilds(app, answer);
    logVerdict(verdict, host + QLatin1Char(':') + QString::number(port));
    co_return verdict;
}

QCoro::Task<EngineProbe> EngineBuildChecker::probe(QString host, int port)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    url.setPort(port);
    url.setPath(kPath);
    QNetworkRequest request(url);
    // A redirect is not followed: a 302 is reported as HTTP 302 instead of yielding the build of
    // whatever it points to.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    TimedNetworkReply timed(_network->get(request));
    QCoro::Task<void> finishing = timed.finish(_clock, kProbeTimeoutMs);
    co_await std::move(finishing);
    QNetworkReply* const reply = timed.reply();
    // The reply is fetched after the wait and may be gone by then, so null is handled before
    // anything reads from it.
    if (!reply)
        co_return unverifiable(QStringLiteral("GET ") + kPath + QStringLiteral(" failed: the request was dropped"));
    // Tested before the reply's own error, so that the reason names the time limit.
    if (timed.timedOut())
        co_return unverifiable(QStringLiteral("GET /healthz did not answer within %1 ms").arg(kProbeTimeoutMs));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Qt also sets an error for HTTP statuses such as 503. Asking for a missing status keeps this
    // branch for transport failures, and a 503 goes on to the status text below.
    if (reply->error() != QNetworkReply::NoError && !status.isValid())
        co_return unverifiable(QStringLiteral("GET ") + kPath + QStringLiteral(" failed: ") + reply->errorString());
    if (status.toInt() != 200)
        co_return unverifiable(QStringLiteral("GET ") + kPath + QStringLiteral(" answered HTTP ") + QString::number(status.toInt()));
    co_return readHealth(reply->readAll());
}
