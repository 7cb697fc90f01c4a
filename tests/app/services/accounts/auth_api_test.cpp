/*
 * Runs the account client against a local HTTP server with scripted replies and checks what each
 * call sends, how its answer is decoded and which AuthApiError a refusal becomes. Small run
 * functions give the calls one signature, so that tables can pair a call with a reply or with an
 * expected request. The transport tests cover what happens without a usable HTTP answer: a refused
 * connection, a timeout, an oversized body or a target that is not allowed. The last table turns
 * errors into the sentences shown to the user.
 */
#include "services/accounts/auth_api.h"

#include "platform/virtual_clock.h"
#include "services/accounts/auth_error_message.h"
#include "services/accounts/http_auth_transport.h"
#include "support/loopback_http_server.h"
#include "support/task_runner.h"
#include "utils/argument_error.h"
#include "utils/json_document.h"

#include <gtest/gtest.h>

#include <QCoroTask>
#include <QTcpServer>

#include <functional>
#include <optional>
#include <string>

namespace {

using AuthCall = std::function<void(const AuthApi&)>;

// Each run function blocks until its call has ended and drops the result; a failure comes out as
// the exception that the call threw. The fixed arguments return in the expected bodies of the
// SentRequest table, so a change here has to be made there too.
void runVerifyOtp(const AuthApi& api) { (void)TestSupport::run(api.verifyOtp("123456", "a@b.c")); }
void runRequestOtp(const AuthApi& api) { TestSupport::run(api.requestOtp("a@b.c")); }
void runRevoke(const AuthApi& api) { TestSupport::run(api.revoke("r")); }
void runConvertGuid(const AuthApi& api) { TestSupport::run(api.convertGuid("t", "g")); }
void runRefresh(const AuthApi& api) { (void)TestSupport::run(api.refreshSession("r")); }
void runDesktopExchange(const AuthApi& api) { (void)TestSupport::run(api.googleDesktopExchange("c", "v", "http://127.0.0.1:1/")); }
void runLanHostProof(const AuthApi& api) { (void)TestSupport::run(api.lanHostProof("t", "host-1", std::nullopt)); }
void runAccountDisplay(const AuthApi& api) { (void)TestSupport::run(api.accountDisplay("t")); }

// Turns a thrown AuthApiError into a value and answers nullopt when the call succeeded. Another
// type of exception passes through and fails the test that called.
std::optional<AuthApiError> failureOf(const AuthCall& call, const AuthApi& api)
{
    try {
        call(api);
    } catch (const AuthApiError& error) {
        return error;
    }
    return std::nullopt;
}

// Asks the parser itself for the expected detail, so the table does not depend on its wording. The
// text must not be valid JSON, because `error()` is read without checking that the parse failed.
QString parserMessageFor(std::string_view text)
{
    return QString::fromStdString(JsonDocument::parse(text).error().detail);
}

class AuthApiTest : public ::testing::Test {
protected:
    // Declared before `_api`, whose initializer reads the server's address: members are
    // initialized in the order of their declaration.
    LoopbackHttpServer _server;
    AuthApi _api{_server.baseUrl(), httpAuthTransport()};
};

// `status` is what the server sends and `errorStatus` what the error reports. They differ when the
// reply is a JSON object with status 200 that lacks what the call needs: the error then has no
// status. A 200 whose body is a list keeps its 200.
struct RefusedReply {
    const char* name;
    AuthCall call;
    int status;
    QByteArray body;
    QString code;
    std::optional<int> errorStatus;
    std::optional<QString> detail;
};

class AuthApiRefusals : public AuthApiTest, public ::testing::WithParamInterface<RefusedReply> {};

TEST_P(AuthApiRefusals, BecomeTheServiceCodeOrBadResponse)
{
    const RefusedReply& reply = GetParam();
    // The reply is queued first because the call below blocks until it is answered.
    _server.answerNext({reply.status, reply.body});
    const std::optional<AuthApiError> error = failureOf(reply.call, _api);
    // The checks below dereference the optional, so a call that succeeded has to stop the test
    // here.
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->error(), reply.code);
    EXPECT_EQ(error->status(), reply.errorStatus);
    EXPECT_EQ(error->detail(), reply.detail);
}

// Used both as the reply's bytes and as the text given to the parser, so that the expected message
// belongs to exactly what was sent.
const QString kHtml = QStringLiteral("<html><body>Bad gateway</body></html>");

// Three outcomes are told apart. A text in `error` becomes the code even with status 500, unless
// it is empty. A body that is blank, no JSON or no object is bad_response with its status. An
// object without the needed values is bad_response with the names of the fields it had:
// {"id_token":"","x":1} gives "id_token,x". Values are left out of that detail, so no token gets
// into it.
INSTANTIATE_TEST_SUITE_P(
    Replies, AuthApiRefusals,
    ::testing::Values(
        RefusedReply{"ok_with_empty_body", runRequestOtp, 200, "  ", "bad_response", 200, QStringLiteral("empty body")},
        RefusedReply{"revoke_with_empty_body", runRevoke, 204, "", "bad_response", 204, QStringLiteral("empty body")},
        RefusedReply{"ok_with_a_list", runConvertGuid, 200, "[1]", "bad_response", 200, QStringLiteral("body is array")},
        RefusedReply{"service_code", runRefresh, 500, R"({"error":"rate_limited"})", "rate_limited", 500, std::nullopt},
        RefusedReply{"empty_service_code", runRefresh, 400, R"({"error":""})", "bad_response", 400, std::nullopt},
        RefusedReply{"html_gateway_page", runVerifyOtp, 502, kHtml.toUtf8(), "bad_response", 502,
                     parserMessageFor(kHtml.toStdString())},
        RefusedReply{"unauthorized_without_body", runAccountDisplay, 401, "", "bad_response", 401,
                     QStringLiteral("no error code in body")},
        RefusedReply{"numeric_error_code", runAccountDisplay, 403, R"({"error":7})", "bad_response", 403,
                     QStringLiteral("no error code in body")},
        RefusedReply{"verified_session_without_user", runVerifyOtp, 200,
                     R"({"access_token":"a","refresh_token":"r","expires_in":3600})", "bad_response", std::nullopt,
                     QStringLiteral("session reply missing fields: access_token,refresh_token,expires_in")},
        RefusedReply{"lifetime_as_text", runRefresh, 200,
                     R"({"access_token":"a","refresh_token":"r","expires_in":"3600","user_id":"u"})", "bad_response",
                     std::nullopt, QStringLiteral("session reply missing fields: access_token,refresh_token,expires_in,user_id")},
        RefusedReply{"exchange_without_id_token", runDesktopExchange, 200, R"({"id_token":"","x":1})", "bad_response",
                     std::nullopt, QStringLiteral("desktop-exchange reply carried no id_token: id_token,x")},
        RefusedReply{"proof_missing", runLanHostProof, 200, R"({"ok":true})", "bad_response", std::nullopt,
                     QStringLiteral("lan-host-proof reply carried no proof: ok")},
        RefusedReply{"identities_with_empty_email", runAccountDisplay, 200,
                     R"({"account":{"email":"","is_private_email":false}})", "bad_response", std::nullopt,
                     QStringLiteral("identities reply account fields: email,is_private_email")},
        RefusedReply{"identities_without_account", runAccountDisplay, 200, R"({"account":"me"})", "bad_response",
                     std::nullopt, QStringLiteral("identities reply carried no account")}),
    [](const auto& info) { return std::string(info.param.name); });

// Each scripted reply is used up by the call right after it, so the two have to stay in pairs.
TEST_F(AuthApiTest, DecodesSessionsDisplaysAndDeletionOutcomes)
{
    // For a refresh an empty `user_id` is accepted and decoded as nullopt, while a reply without
    // the field is refused for a verified code.
    _server.answerNext({200, R"({"access_token":"a","refresh_token":"r","expires_in":60,"user_id":""})"});
    EXPECT_EQ(TestSupport::run(_api.refreshSession("r")), (AuthSession{"a", "r", std::nullopt}));

    _server.answerNext({200, R"({"access_token":"a","refresh_token":"r","expires_in":60,"user_id":"u-1"})"});
    EXPECT_EQ(TestSupport::run(_api.googleSignIn("id")), (AuthSession{"a", "r", QStringLiteral("u-1")}));

    // A null email is a valid answer and becomes nullopt; the refusals above show that an empty
    // text is not.
    _server.answerNext({200, R"({"account":{"email":null,"is_private_email":true}})"});
    EXPECT_EQ(TestSupport::run(_api.accountDisplay("t")), (AccountDisplay{std::nullopt, true}));

    _server.answerNext({200, R"({"apple_revoke":"revoked"})"});
    EXPECT_EQ(TestSupport::run(_api.deleteAccount("t", std::nullopt)), (AccountDeletionResult{"revoked", true, false}));

    // "later" is no outcome the client knows, and it is reported as "unknown" instead of failing
    // the deletion.
    _server.answerNext({200, R"({"apple_revoke":"later","google_revoke":"none"})"});
    EXPECT_EQ(TestSupport::run(_api.deleteAccount("t", std::nullopt)), (AccountDeletionResult{"unknown", false, true}));

    // The reply before also has `google_revoke` "none", but ends with the last flag true. Here
    // `google_manual_revoke_required` is set and the flag is false.
    _server.answerNext({200, R"({"apple_revoke":"none","google_revoke":"none","google_manual_revoke_required":true})"});
    EXPECT_EQ(TestSupport::run(_api.deleteAccount("t", std::nullopt)), (AccountDeletionResult{"none", true, false}));

    _server.answerNext({200, R"({"id_token":"g-id"})"});
    EXPECT_EQ(TestSupport::run(_api.googleDesktopExchange("c", "v", "r")), QStringLiteral("g-id"));
}

// One row of the request table: the call to make and the request that must reach the server,
// compared byte for byte.
struct SentRequest {
    const char* name;
    AuthCall call;
    QByteArray method;
    QByteArray path;
    QByteArray authorization;  // empty: none sent
    QByteArray body;           // empty: none sent
};

class AuthApiRequests : public AuthApiTest, public ::testing::WithParamInterface<SentRequest> {};

TEST_P(AuthApiRequests, GoToTheirPathWithTheirBodyAndToken)
{
    const SentRequest& expected = GetParam();
    // One object holds the fields that the calls in the table look for, so that each of them
    // succeeds and only the request is under test. The two raw strings are joined into one body.
    _server.answerNext({200, R"({"access_token":"a","refresh_token":"r","expires_in":1,"user_id":"u","proof":"p",)"
                             R"("id_token":"i","account":{"is_private_email":false}})"});
    EXPECT_FALSE(failureOf(expected.call, _api).has_value());
    // Exactly one request: a retry or a second call would show here. It must hold before `front()`
    // is used, which needs a list that is not empty.
    ASSERT_EQ(_server.requests().size(), 1u);
    const RecordedHttpRequest& sent = _server.requests().front();
    EXPECT_EQ(sent.method, expected.method);
    EXPECT_EQ(sent.target, expected.path);
    EXPECT_EQ(sent.headers.value("authorization"), expected.authorization);
    EXPECT_EQ(sent.body, expected.body);
    // `value()` gives an empty array for a missing header, so the GET row expects no content type
    // at all.
    EXPECT_EQ(sent.headers.value("content-type"),
              expected.method == "POST" ? QByteArray("application/json; charset=utf-8") : QByteArray());
}

// Bodies are compared as bytes, so the order of the keys counts as well. An optional argument that
// is not given leaves its key out: the host proof has no `pairing_pubkey`, and a deletion without
// an expected user sends "{}" instead of no body.
INSTANTIATE_TEST_SUITE_P(
    Endpoints, AuthApiRequests,
    ::testing::Values(
        SentRequest{"request_otp", runRequestOtp, "POST", "/v1/otp/request", "", R"({"email":"a@b.c"})"},
        SentRequest{"verify_otp", runVerifyOtp, "POST", "/v1/otp/verify", "", R"({"email":"a@b.c","code":"123456"})"},
        SentRequest{"google_sign_in", [](const AuthApi& api) { (void)TestSupport::run(api.googleSignIn("g")); }, "POST",
                    "/v1/google/signin", "", R"({"id_token":"g"})"},
        SentRequest{"desktop_exchange", runDesktopExchange, "POST", "/v1/google/desktop-exchange", "",
                    R"({"code":"c","code_verifier":"v","redirect_uri":"http://127.0.0.1:1/"})"},
        SentRequest{"refresh", runRefresh, "POST", "/v1/token/refresh", "", R"({"refresh_token":"r"})"},
        SentRequest{"revoke", runRevoke, "POST", "/v1/token/revoke", "", R"({"refresh_token":"r"})"},
        SentRequest{"convert_guid", runConvertGuid, "POST", "/v1/guid/convert", "Bearer t", R"({"guid":"g"})"},
        SentRequest{"lan_host_proof", runLanHostProof, "POST", "/v1/lan-host-proof", "Bearer t",
                    R"({"host_install_id":"host-1"})"},
        SentRequest{"lan_host_proof_with_key",
                    [](const AuthApi& api) { (void)TestSupport::run(api.lanHostProof("t", "host-1", QStringLiteral("k"))); },
                    "POST", "/v1/lan-host-proof", "Bearer t", R"({"host_install_id":"host-1","pairing_pubkey":"k"})"},
        SentRequest{"delete_account",
                    [](const AuthApi& api) { (void)TestSupport::run(api.deleteAccount("t", std::nullopt)); }, "POST",
                    "/v1/account/delete", "Bearer t", "{}"},
        SentRequest{"delete_expected_account",
                    [](const AuthApi& api) { (void)TestSupport::run(api.deleteAccount("t", QStringLiteral("u"))); },
                    "POST", "/v1/account/delete", "Bearer t", R"({"expected_user_id":"u"})"},
        SentRequest{"account_display", runAccountDisplay, "GET", "/v1/account/identities", "Bearer t", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AuthApiTest, AnEmptyPairingKeyIsRefusedUnsent)
{
    // `QString()` is a key that was given but is empty, unlike nullopt, which stands for no key.
    // It is refused as a wrong argument before a request goes out, so the server's list stays
    // empty.
    EXPECT_THROW((void)TestSupport::run(_api.lanHostProof("t", "host-1", QString())), ArgumentError);
    EXPECT_TRUE(_server.requests().empty());
}

TEST_F(AuthApiTest, ARedirectIsAnAnswerAndIsNotFollowed)
{
    // The target is on the same server, so a redirect that was followed would be recorded as a
    // second request.
    _server.answerNext({302, "", false, {{"Location", _server.baseUrl().toUtf8() + "/elsewhere"}}});
    const std::optional<AuthApiError> error = failureOf(runConvertGuid, _api);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->error(), QStringLiteral("bad_response"));
    // The redirect's own status is reported, which shows that the 302 was taken as the final
    // answer.
    EXPECT_EQ(error->status(), 302);
    ASSERT_EQ(_server.requests().size(), 1u);
    EXPECT_EQ(_server.requests().front().target, "/v1/guid/convert");
}

TEST(AuthApiTransport, NoAnswerIsANetworkFailureWithoutStatus)
{
    // Listening and closing again yields a port that the system has just given out and where
    // nobody listens any more, so a connection to it is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString refusingUrl = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    LoopbackHttpServer server;
    // The bytes 0xff and 0xfe do not occur in UTF-8. This answer does arrive, with status 200, but
    // its text cannot be decoded, and it has to count as a network failure too.
    server.answerNext({200, "{\"name\":\"\xff\xfe\"}"});

    for (const QString& baseUrl : {refusingUrl, server.baseUrl()}) {
        const std::optional<AuthApiError> error = failureOf(runRevoke, AuthApi(baseUrl, httpAuthTransport()));
        ASSERT_TRUE(error.has_value()) << baseUrl.toStdString();
        EXPECT_EQ(error->error(), QStringLiteral("network"));
        // No status even for the server that sent 200: a caller can't mistake an unreadable answer
        // for one from the service.
        EXPECT_EQ(error->status(), std::nullopt);
        EXPECT_TRUE(error->detail().has_value());
    }
}

TEST(AuthApiTransport, AServiceThatNeverAnswersFailsAfterTheStageLimit)
{
    VirtualClock clock;
    LoopbackHttpServer server;
    // The third value makes the server take the request and hold back its answer.
    server.answerNext({200, "{}", true});
    const AuthApi api(server.baseUrl(), HttpAuthTransport::transport(clock));
    // Started without blocking, because the test itself has to move the clock while the call is
    // waiting.
    const auto outcome = TestSupport::start(api.revoke("r"));
    // Time may only move once the request has arrived; before that the test would not show a
    // service that was reached and stayed silent.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !server.requests().empty(); }));
    EXPECT_FALSE(outcome->done);
    // Each poll advances the clock by a full stage limit. A timer that is set only after one
    // advance is therefore still reached by the next.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        clock.advanceMs(HttpAuthTransport::kStageTimeoutMs);
        return outcome->done;
    }));
    // Rethrowing a null exception pointer is undefined, so the failure has to be there first.
    ASSERT_TRUE(outcome->failure);
    try {
        std::rethrow_exception(outcome->failure);
    } catch (const AuthApiError& error) {
        EXPECT_EQ(error.error(), QStringLiteral("network"));
        EXPECT_EQ(error.status(), std::nullopt);
        EXPECT_EQ(error.detail(), QStringLiteral("no answer within 20 s"));
    }
}

TEST(AuthApiTransport, ABodyPastTheCapFailsAsNetworkWithoutStatus)
{
    LoopbackHttpServer server;
    // Both sides of the limit are tried: a body of exactly the cap passes, one more byte fails.
    for (const bool pastCap : {false, true}) {
        SCOPED_TRACE(pastCap);
        QByteArray body = R"({"ok":true})";
        // Spaces after the object keep it valid JSON. The object has 11 bytes, so with the 64 KiB
        // named below 65525 spaces make 65536 bytes in all, and the second round sends 65537.
        body += QByteArray(HttpAuthTransport::kMaxBodyBytes - body.size() + (pastCap ? 1 : 0), ' ');
        server.answerNext({200, body});
        const std::optional<AuthApiError> error = failureOf(runRevoke, AuthApi(server.baseUrl(), httpAuthTransport()));
        if (!pastCap) {
            // The message is evaluated only when the check fails, which is exactly when `error`
            // holds a value.
            EXPECT_FALSE(error.has_value()) << error->what();
            continue;
        }
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->error(), QStringLiteral("network"));
        EXPECT_EQ(error->status(), std::nullopt);
        EXPECT_EQ(error->detail(), QStringLiteral("the reply body is larger than 64 KiB"));
    }
}

TEST(AuthApiTransport, PlainHttpOffThisComputerIsRefusedBeforeSending)
{
    const std::optional<AuthApiError> error =
        failureOf(runRevoke, AuthApi(QStringLiteral("http://192.0.2.10:8080"), httpAuthTransport()));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->error(), QStringLiteral("network"));
    EXPECT_EQ(error->detail(), QStringLiteral("refused to send to http://192.0.2.10:8080: neither https nor on this computer"));
}

TEST(AuthApiTransport, PlainGetSendsNoTokenNorBody)
{
    LoopbackHttpServer server;
    server.answerNext({404, "gone"});
    // Unlike the calls of AuthApi, the plain GET hands back status and text as they came: a 404 is
    // a result here and no exception, and its body need not be JSON.
    const AuthResponse response = TestSupport::run(httpAuthGet(server.baseUrl() + QStringLiteral("/health")));
    EXPECT_EQ(response.statusCode, 404);
    EXPECT_EQ(response.body, QStringLiteral("gone"));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests().front().method, "GET");
    EXPECT_FALSE(server.requests().front().headers.contains("authorization"));
    EXPECT_FALSE(server.requests().front().headers.contains("content-type"));
}

// An exception pointer lets one table hold account errors and unrelated exceptions alike.
struct ShownSentence {
    const char* name;
    std::exception_ptr error;
    QString sentence;
};

class AuthErrorSentences : public ::testing::TestWithParam<ShownSentence> {};

TEST_P(AuthErrorSentences, NameWhatTheUserCanDo)
{
    EXPECT_EQ(authErrorMessage(GetParam().error), GetParam().sentence);
}

// The detail "x" and the text "boom" appear in no expected sentence: what an error says for the
// log is not shown to the user. An account error with the code bad_response still speaks of
// signing in, while a foreign exception gets the general sentence.
INSTANTIATE_TEST_SUITE_P(
    Codes, AuthErrorSentences,
    ::testing::Values(
        ShownSentence{"invalid_code", std::make_exception_ptr(AuthApiError("invalid_code", 400)),
                      "That code isn't right, or it expired. Check your email, or ask for a new code."},
        ShownSentence{"suspended", std::make_exception_ptr(AuthApiError("account_suspended", 403)),
                      "This account is suspended. Email support@quorbel.app for help."},
        ShownSentence{"no_session", std::make_exception_ptr(AuthApiError::noSession()),
                      "You've been signed out. Sign in again."},
        ShownSentence{"network", std::make_exception_ptr(AuthApiError("network", std::nullopt, QStringLiteral("x"))),
                      "Couldn't reach Quorbel. Check your internet connection, then try again."},
        ShownSentence{"bad_response", std::make_exception_ptr(AuthApiError("bad_response", 502)),
                      "Couldn't sign you in. Try again."},
        ShownSentence{"not_an_account_error", std::make_exception_ptr(std::runtime_error("boom")),
                      "Couldn't finish that. Try again."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
