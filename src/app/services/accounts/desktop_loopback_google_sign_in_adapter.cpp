/*
 * Runs a Google sign-in through the system browser and yields an id token, or none when the user
 * declines. The flow first asks the accounts service whether it can exchange codes, then listens
 * on a loopback port, opens the authorization address and waits for a redirect, a receiver failure
 * or the time-out. A redirect's code is exchanged together with the verifier made at the start. A
 * guard object tidies up the timer and the receiver on each exit after listening has begun,
 * whether by return or by exception.
 */
#include "services/accounts/desktop_loopback_google_sign_in_adapter.h"

#include "constants/build_settings.h"
#include "platform/clock.h"
#include "platform/url_opener.h"
#include "services/accounts/google_sign_in_browser_flow_failed.h"
#include "services/accounts/google_sign_in_unavailable.h"
#include "services/accounts/http_auth_transport.h"
#include "services/accounts/loopback_redirect_receiver.h"
#include "services/accounts/pkce.h"
#include "utils/app_log.h"
#include "utils/json_document.h"
#include "utils/json_value_text.h"
#include "utils/settle_once.h"

#include <QCoroTask>
#include <QUrl>
#include <simdjson.h>

#include <memory>

namespace {

const QString kSignInLogTag = QStringLiteral("account");

// How the wait for the browser ended: the redirect, a failure of the receiver, or the time-out.
struct BrowserReturn {
    // Each place that settles this struct fills exactly one of the three members, and the reader
    // relies on that when it dereferences the redirect.
    std::optional<LoopbackRequestHead> redirect;
    std::optional<QString> receiverFailure;
    bool timedOut = false;
};

// The text form of `google_desktop_exchange` in a health reply, or none when it is absent.
std::optional<QString> exchangeSurfaceIn(simdjson::dom::element health)
{
    simdjson::dom::object surfaces;
    // simdjson carries a missing key or a wrong type along the chain as an error code, so a
    // "surfaces" that is absent or no object ends here without an exception.
    if (health["surfaces"].get_object().get(surfaces) != simdjson::SUCCESS)
        return std::nullopt;
    simdjson::dom::element surface;
    // A JSON null is reported the same way as a missing member.
    if (surfaces["google_desktop_exchange"].get(surface) != simdjson::SUCCESS || surface.is_null())
        return std::nullopt;
    return jsonValueText(surface);
}

// The accounts service must be able to exchange a code before the user is sent to consent.
QCoro::Task<void> checkExchangeSurface(AuthGet httpGet, QString base)
{
    AuthResponse response;
    std::optional<QString> unreachable;
    try {
        QCoro::Task<AuthResponse> getting = httpGet(base + QStringLiteral("/health"));
        response = co_await getting;
    } catch (const std::exception& failure) {
        // Only the text is kept here; the throw below replaces the transport's exception type with
        // GoogleSignInUnavailable.
        unreachable = QString::fromUtf8(failure.what());
    }
    if (unreachable) {
        throw GoogleSignInUnavailable(QStringLiteral("the account service at ") + base
                                      + QStringLiteral(" is unreachable (") + *unreachable + u')');
    }
    if (response.statusCode != 200)
        throw GoogleSignInUnavailable(base + QStringLiteral("/health answered HTTP %1").arg(response.statusCode));
    // The view passed to the parser borrows these bytes, so they need a named local that outlives
    // the call.
    const QByteArray text = response.body.toUtf8();
    const JsonDocument health = JsonDocument::parse(std::string_view(text.constData(), size_t(text.size())));
    if (!health.ok()) {
        throw GoogleSignInUnavailable(base + QStringLiteral("/health is not JSON (")
                                      + QString::fromStdString(health.error().detail) + u')');
    }
    const std::optional<QString> surface = exchangeSurfaceIn(health.root());
    // The text alone is not enough: is_bool rules out a value of another type whose text form is
    // also "true". An absent surface fails the first comparison.
    if (surface == QStringLiteral("true") && health.root()["surfaces"]["google_desktop_exchange"].is_bool())
        co_return;
    throw GoogleSignInUnavailable(QStringLiteral("authServer at ") + base
                                  + QStringLiteral(" reports no google_desktop_exchange surface (")
                                  + surface.value_or(QStringLiteral("absent"))
                                  + QStringLiteral(") — the code could not be exchanged even if the user consented"));
}

QString authorizationAddress(const DesktopLoopbackGoogleSignInAdapter::Settings& settings, const QString& redirectUri,
                             const QString& state, const QString& challenge)
{
    const std::pair<const char*, QString> parameters[] = {
        {"client_id", settings.clientId},
        {"redirect_uri", redirectUri},
        {"response_type", QStringLiteral("code")},
        {"scope", QStringLiteral("openid email profile")},
        {"state", state},
        {"code_challenge", challenge},
        {"code_challenge_method", QStringLiteral("S256")},
    };
    QByteArray query;
    for (const auto& [name, value] : parameters) {
        if (!query.isEmpty())
            query += '&';
        // Values are percent-encoded one by one, so a separator inside a value cannot split the
        // query; the scope becomes "openid%20email%20profile".
        query += QByteArray(name) + '=' + QUrl::toPercentEncoding(value);
    }
    // An endpoint that already has a query is extended with "&" instead of getting a second "?".
    const QChar separator = settings.authorizationEndpoint.contains(u'?') ? u'&' : u'?';
    return settings.authorizationEndpoint + separator + QString::fromLatin1(query);
}

// Every way out of a sign-in passes here: the browser gets its page before
// the receiver stops listening, and nothing fires into a finished flow.
class ReceiverShutdown final {
public:
    ReceiverShutdown(LoopbackRedirectReceiver& receiver, Clock& clock) : _receiver(receiver), _clock(clock) {}
    // A copy would run the shutdown steps twice on the same receiver and timer.
    ReceiverShutdown(const ReceiverShutdown&) = delete;
    ReceiverShutdown& operator=(const ReceiverShutdown&) = delete;
    ~ReceiverShutdown()
    {
        // Zero stands for no timer, which is the case when the flow ends before the wait begins.
        if (_timeout != 0)
            _clock.cancel(_timeout);
        // This also runs after a successful exchange, by which time the signed-in page has already
        // been handed over.
        _receiver.answerRedirects(LoopbackRedirectReceiver::Page::cancelled);
        // Disconnecting comes before close(), so a signal emitted while closing reaches no
        // handler.
        QObject::disconnect(&_receiver, nullptr, nullptr, nullptr);
        _receiver.close();
    }

    void watch(Clock::TimerId timeout) { _timeout = timeout; }

private:
    LoopbackRedirectReceiver& _receiver;
    Clock& _clock;
    Clock::TimerId _timeout = 0;
};

// Settings arrive by value and live in the coroutine frame, so the flow does not depend on the
// adapter while suspended. The clock is a bare pointer within them and must outlive the flow.
QCoro::Task<std::optional<QString>> runBrowserSignIn(DesktopLoopbackGoogleSignInAdapter::Settings settings)
{
    QCoro::Task<void> checking = checkExchangeSurface(settings.httpGet, settings.authBaseUrl);
    co_await checking;

    // The receiver hands on only a redirect that carries this state: a page
    // or process that did not start this sign-in cannot end or cancel it.
    const QString state = Pkce::base64Url(settings.random(24));
    // The verifier stays in this process until the exchange; the browser's address carries only
    // the challenge derived from it. 32 random bytes make 43 base64url characters without padding,
    // the shortest length PKCE permits.
    const QString verifier = Pkce::base64Url(settings.random(32));
    Clock& clock = *settings.clock;
    LoopbackRedirectReceiver receiver(clock, state);
    if (const std::optional<QString> failure = receiver.listen())
        throw GoogleSignInUnavailable(QStringLiteral("could not bind a loopback receiver on 127.0.0.1: ") + *failure);
    // Declared after the receiver and therefore destroyed before it, so the guard's destructor
    // still has a live receiver to answer and close.
    ReceiverShutdown shutdown(receiver, clock);

    // The port is read after listen() has succeeded. This same string goes into both the
    // authorization address and the exchange, because OAuth requires the two to match.
    const QString redirectUri = QStringLiteral("http://127.0.0.1:%1/").arg(receiver.port());

    // Shared ownership lets the signal handlers and the timer callback hold the result object
    // independently of this frame.
    const auto browserReturn = std::make_shared<SettleOnce<BrowserReturn>>();
    // The handlers are connected before the browser opens, so a redirect that comes while the
    // opener is still being awaited is not missed.
    QObject::connect(&receiver, &LoopbackRedirectReceiver::redirected, &receiver,
                     [browserReturn](const LoopbackRequestHead& head) { browserReturn->settle({head, {}, false}); });
    QObject::connect(&receiver, &LoopbackRedirectReceiver::failed, &receiver,
                     [browserReturn](const QString& failure) { browserReturn->settle({{}, failure, false}); });

    const QString address = authorizationAddress(settings, redirectUri, state, Pkce::challengeFor(verifier));
    AppLog::i(kSignInLogTag, QStringLiteral("opening the browser for desktop Google sign-in"),
              QStringLiteral("redirect_uri=") + redirectUri);
    QCoro::Task<bool> opening = settings.openInSystemBrowser(address);
    if (!co_await opening) {
        // The message names the bare endpoint, not the full address, which contains the state.
        throw GoogleSignInBrowserFlowFailed(QStringLiteral("this desktop could not open a browser for ")
                                            + settings.authorizationEndpoint
                                            + QStringLiteral(" — sign in with your email instead"));
    }

    // The factor turns milliseconds into microseconds: the default 180,000 becomes 180,000,000.
    // The timer starts once the browser has opened, so time spent opening it does not count.
    shutdown.watch(clock.schedule(settings.timeoutMs * 1000, [browserReturn] { browserReturn->settle({{}, {}, true}); }));
    const BrowserReturn end = co_await browserReturn->wait();
    if (end.receiverFailure)
        throw std::runtime_error(end.receiverFailure->toStdString());
    if (end.timedOut) {
        throw GoogleSignInBrowserFlowFailed(QStringLiteral("timed out after %1s waiting for the browser to come back to %2")
                                                .arg(settings.timeoutMs / 1000)
                                                .arg(redirectUri));
    }

    // Failure and time-out have both left the function by now, so the redirect is the member that
    // was set.
    const LoopbackRequestHead& redirect = *end.redirect;
    const QString error = redirect.parameter(QStringLiteral("error")).value_or(QString());
    // Declining consent is the user's choice, so it yields no token instead of an exception.
    if (error == QStringLiteral("access_denied")) {
        AppLog::i(kSignInLogTag, QStringLiteral("Google sign-in declined in the browser"));
        co_return std::nullopt;
    }
    if (!error.isEmpty())
        throw GoogleSignInBrowserFlowFailed(QStringLiteral("Google refused the sign-in: ") + error);
    const QString code = redirect.parameter(QStringLiteral("code")).value_or(QString());
    if (code.isEmpty()) {
        // Parameter names help to diagnose the redirect, while their values, among them the state,
        // stay out of the message.
        throw GoogleSignInBrowserFlowFailed(QStringLiteral("the browser came back without an authorization code: [")
                                            + redirect.parameterNames().join(QStringLiteral(", ")) + u']');
    }

    // If the exchange throws, the guard gives the browser the cancelled page.
    QCoro::Task<QString> exchanging = settings.api.googleDesktopExchange(code, verifier, redirectUri);
    QString idToken = co_await exchanging;
    // The success page waits for the exchange, so the browser does not announce a sign-in that can
    // still fail.
    receiver.answerRedirects(LoopbackRedirectReceiver::Page::signedIn);
    co_return idToken;
}

}  // namespace

DesktopLoopbackGoogleSignInAdapter::Settings DesktopLoopbackGoogleSignInAdapter::productionSettings()
{
    // One base address feeds both the health check and the API client, so the service that is
    // checked is the one that exchanges the code.
    const QString base = QString::fromUtf8(BuildSettings::kAccountsApiBaseUrl);
    // The values are matched to the members of Settings by position, so their order must follow
    // the declaration.
    return Settings{QString::fromUtf8(BuildSettings::kGoogleDesktopClientId),
                    base,
                    AuthApi(base, httpAuthTransport()),
                    httpAuthGet,
                    UrlOpener::open,
                    QString::fromUtf8(BuildSettings::kGoogleAuthorizationEndpoint),
                    &Clock::system(),
                    SecureRandom::bytes,
                    kBrowserTimeoutMs};
}

QCoro::Task<std::optional<QString>> DesktopLoopbackGoogleSignInAdapter::attemptSilentIdToken()
{
    // There is no token without the browser here, so a caller has to go on to obtainIdToken.
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> DesktopLoopbackGoogleSignInAdapter::obtainIdToken()
{
    // Passes on the coroutine's task directly; the settings are copied into it.
    return runBrowserSignIn(_settings);
}
