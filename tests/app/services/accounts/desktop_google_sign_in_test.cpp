#include "services/accounts/desktop_loopback_google_sign_in_adapter.h"

#include "platform/virtual_clock.h"
#include "services/accounts/google_sign_in_browser_flow_failed.h"
#include "services/accounts/google_sign_in_error_message.h"
#include "services/accounts/google_sign_in_no_id_token.h"
#include "services/accounts/google_sign_in_unavailable.h"
#include "services/accounts/http_auth_transport.h"
#include "services/accounts/loopback_redirect_receiver.h"
#include "support/app_log_capture.h"
#include "support/loopback_http_server.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrlQuery>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

const QString kEndpoint = QStringLiteral("https://accounts.example/o/oauth2/v2/auth");
// The health reply that lets a sign-in go ahead; the tables further down leave the surface out or
// switch it off.
const QByteArray kHealthy = R"({"surfaces":{"google_desktop_exchange":true}})";
// RFC 7636, appendix B: these verifier bytes give a known challenge.
const QByteArray kVerifierBytes = QByteArray::fromHex("7418dfb49799e0254ffa607dd8adbbba16d4254d69d6bff05b58055853848d79");
// The 32 bytes above in base64url without padding, which makes 43 characters.
const QString kVerifier = QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk");
// SHA-256 over the verifier's text, not over its bytes, in the same encoding: the S256 method.
const QString kChallenge = QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
const QString kState = QStringLiteral("BwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcH");  // 24 bytes of 0x07

// The opener has to return a task, so the plain answer is wrapped in a coroutine that ends at
// once.
QCoro::Task<bool> openedAnswer(bool opened)
{
    co_return opened;
}

struct BrowserPage {
    int status = 0;
    QByteArray cacheControl;
    QString body;
};

// Stands in for the user's browser: records the address it was asked to open
// and visits the receiver as a browser coming back from Google would.
class TestBrowser final {
public:
    DesktopLoopbackGoogleSignInAdapter::BrowserOpener opener()
    {
        // Captures this object, so the browser has to outlive the adapter that holds the opener.
        return [this](QString url) {
            _opened = std::move(url);
            return openedAnswer(_opens);
        };
    }

    void refuseToOpen() { _opens = false; }
    [[nodiscard]] const QString& opened() const { return _opened; }
    [[nodiscard]] QString redirectUri() const
    {
        // The address is percent-encoded inside the opened URL and is decoded in full here. It is
        // empty until the browser was asked to open something.
        return QUrlQuery(QUrl(_opened)).queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded);
    }
    // Of use only once the browser was opened: without a port `QUrl::port()` gives -1, which the
    // cast would turn into 65535.
    [[nodiscard]] quint16 port() const { return quint16(QUrl(redirectUri()).port()); }

    // Starts a visit of `pathAndQuery` on the receiver.
    QPointer<QNetworkReply> visit(const QString& pathAndQuery)
    {
        // Returns at once, so that a test can look at the flow while the receiver still holds back
        // its answer. The QPointer becomes null if the reply is deleted.
        return _network.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port()) + pathAndQuery)));
    }

    // Waits for the visit to end and reads the page. The body is consumed, so a second call for
    // the same reply would find it empty. A reply that is gone gives a page with status 0.
    static BrowserPage pageOf(const QPointer<QNetworkReply>& reply)
    {
        EXPECT_TRUE(TestSupport::waitUntil([&] { return !reply || reply->isFinished(); }));
        if (!reply)
            return {};
        return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->rawHeader("cache-control"),
                QString::fromUtf8(reply->readAll())};
    }

private:
    QNetworkAccessManager _network;
    QString _opened;
    bool _opens = true;
};

// Puts a failure into one line whose prefix tells its type. The pointer must not be null. Handlers
// are tried in order, so the general one has to come last or it could take the others' exceptions.
QString failureText(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const GoogleSignInBrowserFlowFailed& error) {
        return QStringLiteral("flow: ") + error.message();
    } catch (const GoogleSignInUnavailable& error) {
        return QStringLiteral("unavailable: ") + error.message();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
}

const QString kWaitingPage = QStringLiteral("<!DOCTYPE html><title>Quorbel</title><p>Waiting for Google.</p>");
// Written with the HTML entities, because the tests compare the source of the page and not what a
// browser would show.
const QString kSignedInLine = QStringLiteral("You&rsquo;re signed in &mdash; you can close this tab and return to Quorbel.");
const QString kCancelledLine = QStringLiteral("Sign-in cancelled &mdash; you can close this tab and return to Quorbel.");

class DesktopGoogleSignInTest : public ::testing::Test {
protected:
    DesktopLoopbackGoogleSignInAdapter adapter()
    {
        return DesktopLoopbackGoogleSignInAdapter({QStringLiteral("desk-client"),
                                                   _service.baseUrl(),
                                                   AuthApi(_service.baseUrl(), httpAuthTransport()),
                                                   httpAuthGet,
                                                   _browser.opener(),
                                                   kEndpoint,
                                                   &_clock,
                                                   [](int count) {
                                                       // The verifier is the request for 32 bytes and gets
                                                       // the known ones; other sizes are filled with 0x07,
                                                       // which gives `kState` for the 24 bytes of the
                                                       // state. Both values are thereby known before the
                                                       // flow starts.
                                                       return count == 32 ? kVerifierBytes : QByteArray(count, '\x07');
                                                   },
                                                   DesktopLoopbackGoogleSignInAdapter::kBrowserTimeoutMs});
    }

    // Starts a sign-in against a healthy service and waits until the browser was opened.
    std::shared_ptr<TestSupport::Started<std::optional<QString>>> startSignIn()
    {
        // Queued first, since the flow asks for the service's health before it opens a browser.
        _service.answerNext({200, kHealthy});
        auto flow = TestSupport::start(_adapter.obtainIdToken());
        // A flow that ends early also ends the wait, so a failure shows at once instead of running
        // into the time limit.
        EXPECT_TRUE(TestSupport::waitUntil([&] { return !_browser.opened().isEmpty() || flow->done; }));
        return flow;
    }

    // The targets in the order of their arrival, used to show that an exchange took place or did
    // not.
    [[nodiscard]] QStringList servicePaths() const
    {
        QStringList paths;
        for (const RecordedHttpRequest& request : _service.requests())
            paths.append(QString::fromLatin1(request.target));
        return paths;
    }

    AppLogCapture _log;
    LoopbackHttpServer _service;
    VirtualClock _clock;
    TestBrowser _browser;
    // Declared last, because `adapter()` uses the service, the clock and the browser. They are
    // ready by then, and they are destroyed after the adapter.
    DesktopLoopbackGoogleSignInAdapter _adapter = adapter();
};

TEST_F(DesktopGoogleSignInTest, SignsInThroughTheBrowserAndShowsTheSignedInPage)
{
    const auto flow = startSignIn();
    ASSERT_FALSE(flow->done);

    const QUrlQuery query(QUrl(_browser.opened()));
    QStringList names;
    // The items keep their order in the URL, so the comparison below also fixes the order of the
    // parameters.
    for (const auto& item : query.queryItems())
        names.append(item.first);
    EXPECT_TRUE(_browser.opened().startsWith(kEndpoint + u'?'));
    EXPECT_EQ(names, (QStringList{"client_id", "redirect_uri", "response_type", "scope", "state", "code_challenge",
                                  "code_challenge_method"}));
    EXPECT_EQ(query.queryItemValue("client_id"), QStringLiteral("desk-client"));
    // The redirect goes to the loopback address as a number, with a port that changes from run to
    // run, and to the root path.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^http://127\\.0\\.0\\.1:[0-9]+/$")).match(_browser.redirectUri()).hasMatch());
    EXPECT_EQ(query.queryItemValue("response_type"), QStringLiteral("code"));
    EXPECT_EQ(query.queryItemValue("scope", QUrl::FullyDecoded), QStringLiteral("openid email profile"));
    EXPECT_EQ(query.queryItemValue("state"), kState);
    EXPECT_EQ(query.queryItemValue("code_challenge"), kChallenge);
    EXPECT_EQ(query.queryItemValue("code_challenge_method"), QStringLiteral("S256"));

    // Browsers ask for an icon on their own. That visit gets a 404 and must not use up the wait
    // for the redirect.
    const BrowserPage icon = TestBrowser::pageOf(_browser.visit(QStringLiteral("/favicon.ico")));
    EXPECT_EQ(icon.status, 404);
    // Has to be queued before the visit, as the redirect sets off the exchange.
    _service.answerNext({200, R"({"id_token":"google-id-token"})"});
    // The slash of the code is sent as %2F, and the exchange below has to carry "4/secret-code":
    // decoded exactly once.
    const QPointer<QNetworkReply> redirect = _browser.visit(QStringLiteral("/?state=") + kState + "&code=4%2Fsecret-code");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return flow->done; }));
    ASSERT_FALSE(flow->failure) << failureText(flow->failure).toStdString();
    ASSERT_TRUE(flow->result.has_value());
    EXPECT_EQ(*flow->result, QStringLiteral("google-id-token"));

    // The page is read after the flow has ended because the receiver answers the redirect only
    // when the exchange is decided. That is how the page can tell success from failure.
    const BrowserPage page = TestBrowser::pageOf(redirect);
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.cacheControl, "no-store");
    EXPECT_TRUE(page.body.startsWith(QStringLiteral("<!DOCTYPE html><html lang=\"en\">")));
    EXPECT_TRUE(page.body.contains(kSignedInLine));

    ASSERT_EQ(servicePaths(), (QStringList{"/health", "/v1/google/desktop-exchange"}));
    // The verifier belongs to the challenge sent before, and the redirect address is the same one
    // as in the opened URL. OAuth requires both to match when a code is exchanged.
    EXPECT_EQ(_service.requests().back().body,
              QStringLiteral(R"({"code":"4/secret-code","code_verifier":"%1","redirect_uri":"%2"})")
                  .arg(kVerifier, _browser.redirectUri())
                  .toUtf8());
    EXPECT_TRUE(_log.contains(QStringLiteral("opening the browser for desktop Google sign-in")));
    // The code, the verifier and the token are credentials, so none of them may show up in the
    // log.
    for (const QString& secret : {QStringLiteral("secret-code"), kVerifier, QStringLiteral("google-id-token")})
        EXPECT_FALSE(_log.contains(secret)) << secret.toStdString();
}

TEST_F(DesktopGoogleSignInTest, OnlyTheRootRedirectEndsTheWait)
{
    const auto flow = startSignIn();
    // Code and state are right and only the path is wrong, so the 404 depends on the path alone.
    const BrowserPage waiting = TestBrowser::pageOf(_browser.visit(QStringLiteral("/cb?code=c&state=") + kState));
    EXPECT_EQ(waiting.status, 404);
    EXPECT_EQ(waiting.cacheControl, "no-store");
    EXPECT_EQ(waiting.body, kWaitingPage);
    EXPECT_FALSE(flow->done);

    const QPointer<QNetworkReply> redirect = _browser.visit(QStringLiteral("/?error=access_denied&state=") + kState);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return flow->done; }));
    EXPECT_FALSE(flow->failure);
    // Two optionals are nested here: the outer one says that the flow ended with a result, the
    // inner nullopt that the user declined. Declining is no failure.
    ASSERT_TRUE(flow->result.has_value());
    EXPECT_EQ(*flow->result, std::nullopt);
    EXPECT_TRUE(TestBrowser::pageOf(redirect).body.contains(kCancelledLine));
    EXPECT_TRUE(_log.contains(QStringLiteral("Google sign-in declined in the browser")));
}

struct RefusedRedirect {
    const char* name;
    QString query;  // "{state}" stands for the state that was sent
    QString failure;
};

class DesktopGoogleSignInRefusals : public DesktopGoogleSignInTest,
                                    public ::testing::WithParamInterface<RefusedRedirect> {};

TEST_P(DesktopGoogleSignInRefusals, FailWithTheCancelledPageAndNoExchange)
{
    const auto flow = startSignIn();
    QString query = GetParam().query;
    // The row's query gets the real state, so the refusal comes from the rest of the query and not
    // from a wrong state.
    query.replace(QStringLiteral("{state}"), kState);
    const QPointer<QNetworkReply> redirect = _browser.visit(QStringLiteral("/?") + query);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return flow->done; }));
    ASSERT_TRUE(flow->failure);
    EXPECT_EQ(failureText(flow->failure), GetParam().failure);
    const BrowserPage page = TestBrowser::pageOf(redirect);
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.contains(kCancelledLine));
    // Only the health check reached the service: nothing was exchanged.
    EXPECT_EQ(servicePaths(), QStringList{"/health"});
}

// A Google error other than access_denied is a failure instead of a cancellation. For the empty
// code the message lists the names of the parameters, sorted and without their values: state, code
// and scope become [code, scope, state].
INSTANTIATE_TEST_SUITE_P(
    Redirects, DesktopGoogleSignInRefusals,
    ::testing::Values(
        RefusedRedirect{"google_error", "state={state}&error=server_error", "flow: Google refused the sign-in: server_error"},
        RefusedRedirect{"empty_code", "state={state}&code=&scope=openid",
                        "flow: the browser came back without an authorization code: [code, scope, state]"}),
    [](const auto& info) { return std::string(info.param.name); });

// Any local process or web page can reach the receiver's port. A redirect
// without this sign-in's state neither ends nor cancels it: it is refused and
// the real redirect still signs in.
TEST_F(DesktopGoogleSignInTest, RedirectsWithAnotherStateAreRefusedAndTheWaitGoesOn)
{
    const auto flow = startSignIn();
    // A wrong state and a missing one, each with a code and with a refusal: neither half of the
    // redirect may count without the state.
    for (const QString& forged : {QStringLiteral("/?state=forged&code=forged-code"), QStringLiteral("/?code=forged-code"),
                                 QStringLiteral("/?state=forged&error=access_denied"),
                                 QStringLiteral("/?error=access_denied")}) {
        SCOPED_TRACE(forged.toStdString());
        const BrowserPage page = TestBrowser::pageOf(_browser.visit(forged));
        // The root path with a wrong state gives 400, while another path gives 404; the page is
        // the same waiting page for both.
        EXPECT_EQ(page.status, 400);
        EXPECT_EQ(page.cacheControl, "no-store");
        EXPECT_EQ(page.body, kWaitingPage);
        EXPECT_FALSE(flow->done);
    }
    EXPECT_TRUE(_log.contains(QStringLiteral("a sign-in redirect with the wrong state was refused")));

    _service.answerNext({200, R"({"id_token":"google-id-token"})"});
    const QPointer<QNetworkReply> redirect = _browser.visit(QStringLiteral("/?code=real-code&state=") + kState);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return flow->done; }));
    ASSERT_FALSE(flow->failure) << failureText(flow->failure).toStdString();
    EXPECT_EQ(flow->result, std::optional<QString>(QStringLiteral("google-id-token")));
    EXPECT_TRUE(TestBrowser::pageOf(redirect).body.contains(kSignedInLine));
    ASSERT_EQ(servicePaths(), (QStringList{"/health", "/v1/google/desktop-exchange"}));
    // The code of the genuine redirect was exchanged and none of the forged ones, which the two
    // service paths confirm.
    EXPECT_TRUE(_service.requests().back().body.contains("\"code\":\"real-code\""));
}

// Connections that never send a request must not lock the browser out: the
// oldest of them makes room for the newest.
TEST_F(DesktopGoogleSignInTest, IdleConnectionsMakeRoomForTheBrowser)
{
    const auto flow = startSignIn();
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    // Takes up every place the receiver has, so that the browser's connection is the one too many.
    for (qsizetype i = 0; i < LoopbackRedirectReceiver::kMaxOpenConnections; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, _browser.port());
    }
    // All of them have to be connected before the browser comes, or there would still be room for
    // it.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return std::all_of(idle.begin(), idle.end(),
                           [](const auto& socket) { return socket->state() == QAbstractSocket::ConnectedState; });
    }));

    _service.answerNext({200, R"({"id_token":"google-id-token"})"});
    const QPointer<QNetworkReply> redirect = _browser.visit(QStringLiteral("/?code=c&state=") + kState);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return flow->done; }));
    ASSERT_FALSE(flow->failure) << failureText(flow->failure).toStdString();
    EXPECT_TRUE(TestBrowser::pageOf(redirect).body.contains(kSignedInLine));
}

TEST_F(DesktopGoogleSignInTest, AFailedExchangeShowsTheCancelledPage)
{
    const auto flow = startSignIn();
    // The service refuses the code after the browser has come back, the latest point at which the
    // flow can fail.
    _service.answerNext({400, R"({"error":"invalid_google_token"})"});
    const QPointer<QNetworkReply> redirect = _browser.visit(QStringLiteral("/?code=c&state=") + kState);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return flow->done; }));
    ASSERT_TRUE(flow->failure);
    EXPECT_EQ(failureText(flow->failure), QStringLiteral("AuthApiError(invalid_google_token, HTTP 400)"));
    // The diagnostic holds only a general code; the service's own code stays in the exception's
    // text above.
    EXPECT_EQ(googleSignInDiagnostic(flow->failure).dump(), R"({"code":"server_exchange_failed"})");
    EXPECT_TRUE(TestBrowser::pageOf(redirect).body.contains(kCancelledLine));
}

TEST_F(DesktopGoogleSignInTest, GivesUpAfterThreeMinutesAndReleasesThePort)
{
    const auto flow = startSignIn();
    // Read now, because both the message and the probe below need the port after the flow has
    // ended.
    const quint16 port = _browser.port();
    // Moves the virtual clock by the whole limit at once, so the 180 s cost no real time.
    _clock.advanceMs(DesktopLoopbackGoogleSignInAdapter::kBrowserTimeoutMs);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return flow->done; }));
    EXPECT_EQ(failureText(flow->failure), QStringLiteral("flow: timed out after 180s waiting for the browser to come back to "
                                                         "http://127.0.0.1:%1/")
                                              .arg(port));

    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, port);
    // A socket reports UnknownSocketError as long as nothing has gone wrong, so leaving that value
    // means that the attempt was decided. If the port were still open, this wait would fail.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return probe.error() != QAbstractSocket::UnknownSocketError; }));
    EXPECT_EQ(probe.error(), QAbstractSocket::ConnectionRefusedError);
}

TEST_F(DesktopGoogleSignInTest, SlowOrOversizedRequestsAreDroppedWhileTheWaitGoesOn)
{
    const auto flow = startSignIn();
    QTcpSocket oversized;
    QTcpSocket silent;
    oversized.connectToHost(QHostAddress::LocalHost, _browser.port());
    silent.connectToHost(QHostAddress::LocalHost, _browser.port());
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return oversized.state() == QAbstractSocket::ConnectedState && silent.state() == QAbstractSocket::ConnectedState;
    }));
    // The filler alone is as long as the limit for the head, and the request line comes on top.
    // The blank line that ends a head is never sent, so the length alone has to end the
    // connection.
    oversized.write("GET /?code=c HTTP/1.1\r\nx-filler: " + QByteArray(LoopbackRedirectReceiver::kMaxHeadBytes, 'a'));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return oversized.state() == QAbstractSocket::UnconnectedState; }));
    // Only the oversized connection was dropped; the silent one has its own time limit.
    EXPECT_EQ(silent.state(), QAbstractSocket::ConnectedState);

    // The time for a head is shorter than the one for the browser, so the silent connection ends
    // while the sign-in goes on waiting.
    _clock.advanceMs(LoopbackRedirectReceiver::kHeadTimeoutMs);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return silent.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_FALSE(flow->done);
}

struct UnavailableService {
    const char* name;
    ScriptedHttpResponse health;
    QString ending;  // how the message ends
};

class DesktopGoogleSignInUnavailable : public DesktopGoogleSignInTest,
                                       public ::testing::WithParamInterface<UnavailableService> {};

TEST_P(DesktopGoogleSignInUnavailable, FailsBeforeAnyBrowserOpens)
{
    // `startSignIn` would queue a healthy answer first, so this test starts the flow itself.
    _service.answerNext(GetParam().health);
    const auto flow = TestSupport::start(_adapter.obtainIdToken());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return flow->done; }));
    ASSERT_TRUE(flow->failure);
    const QString text = failureText(flow->failure);
    EXPECT_TRUE(text.startsWith(QStringLiteral("unavailable: "))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(GetParam().ending)) << text.toStdString();
    // The check comes before the browser, so the user isn't sent through a consent that could not
    // be completed.
    EXPECT_TRUE(_browser.opened().isEmpty());
    // The user gets the same sentence for each row; the actual reason is only in the exception's
    // message.
    EXPECT_EQ(googleSignInErrorMessage(flow->failure),
              QStringLiteral("Google sign-in isn't available on this device. Use your email instead."));
}

// "(absent)" and "(false)" keep a service that doesn't know the exchange apart from one that has
// it switched off. Only the end of the message is compared.
INSTANTIATE_TEST_SUITE_P(
    Health, DesktopGoogleSignInUnavailable,
    ::testing::Values(
        UnavailableService{"no_exchange_surface", {200, R"({"surfaces":{"otp":true}})"},
                           "reports no google_desktop_exchange surface (absent) — the code could not be exchanged even if "
                           "the user consented"},
        UnavailableService{"surface_switched_off", {200, R"({"surfaces":{"google_desktop_exchange":false}})"},
                           "surface (false) — the code could not be exchanged even if the user consented"},
        UnavailableService{"service_down", {503, "{}"}, "/health answered HTTP 503"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GoogleSignInFailures, HaveTheirSentenceAndLogCode)
{
    struct Case {
        std::exception_ptr failure;
        QString sentence;
        const char* code;
    };
    // An account error keeps the sentence it has elsewhere, but is logged as a failed exchange. A
    // type that the functions don't know gets the general sentence and "unexpected_failure".
    const Case cases[] = {
        {std::make_exception_ptr(GoogleSignInNoIdToken()),
         "Google didn't finish signing you in. Use your email instead.", "no_id_token"},
        {std::make_exception_ptr(GoogleSignInBrowserFlowFailed("x")),
         "Google sign-in didn't finish in your browser. Try again, or use your email.", "browser_flow_failed"},
        {std::make_exception_ptr(AuthApiError("network")),
         "Couldn't reach Quorbel. Check your internet connection, then try again.", "server_exchange_failed"},
        {std::make_exception_ptr(std::logic_error("x")), "Couldn't finish that. Try again.", "unexpected_failure"},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(googleSignInErrorMessage(item.failure), item.sentence);
        EXPECT_EQ(googleSignInDiagnostic(item.failure)["code"], item.code);
    }
}

}  // namespace
