/*
 * Runs the device grant calls as real HTTP requests against a loopback server and checks both
 * directions of the traffic. A test queues a reply, runs a call through a helper that blocks until
 * the coroutine ends, then inspects the recorded request, the decoded view or the thrown error.
 * The reply has to be queued before the call, since the call waits for it. Refusals are table
 * driven and share one fixture, and the link value that the calls carry is tested separately
 * without a server.
 */
#include "services/accounts/device_grant_api.h"

#include "models/guests/device_approval.h"
#include "services/accounts/auth_api_error.h"
#include "services/accounts/http_auth_transport.h"
#include "support/loopback_http_server.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <string>

namespace {

// The host id has to match host_install_id in the good lookup reply, otherwise the lookup is
// refused as naming a different computer. The secret is filled in so that the request body check
// can prove it is left out.
const DeviceApprovalLink kGrantLink{QStringLiteral("ABCD-1234"), QStringLiteral("host-7"), QStringLiteral("join-secret")};

using GrantCall = std::function<void(const DeviceGrantApi&)>;

// These three wrappers drop the results so that calls with different return types fit one
// GrantCall signature. An error still leaves as an exception, which is what grantFailureOf relies
// on.
void runGrantLookup(const DeviceGrantApi& api) { (void)TestSupport::run(api.lookup(kGrantLink, QStringLiteral("t"))); }
void runGrantApprove(const DeviceGrantApi& api) { TestSupport::run(api.approve(kGrantLink, QStringLiteral("t"))); }
void runGrantDeny(const DeviceGrantApi& api) { TestSupport::run(api.deny(kGrantLink, QStringLiteral("t"))); }

// Turns a thrown AuthApiError into a value, with nullopt meaning the call completed. Any other
// exception type passes through and fails the test in GoogleTest.
std::optional<AuthApiError> grantFailureOf(const GrantCall& call, const DeviceGrantApi& api)
{
    try {
        call(api);
    } catch (const AuthApiError& error) {
        return error;
    }
    return std::nullopt;
}

const QByteArray kLookupReply =
    R"({"host_name":"Studio Mac","platform":"macos","host_install_id":"host-7","same_network":true,"expires_in":600,)"
    R"("account":{"email":"dj@example.com","is_private_email":false}})";

class DeviceGrantApiTest : public ::testing::Test {
protected:
    // Declared before the api because members are initialised in declaration order and the api's
    // initialiser reads the server's base URL.
    LoopbackHttpServer _server;
    DeviceGrantApi _api{_server.baseUrl(), httpAuthTransport()};
};

TEST_F(DeviceGrantApiTest, EachCallPostsTheLinkWithTheBearerToken)
{
    const struct {
        GrantCall call;
        QByteArray path;
        QByteArray reply;
    } calls[] = {
        {runGrantLookup, "/v1/device/lookup", kLookupReply},
        {runGrantApprove, "/v1/device/approve", R"({"ok":true})"},
        {runGrantDeny, "/v1/device/deny", R"({"ok":true})"},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.path.toStdString());
        _server.answerNext({200, c.reply});
        // The server lives for the whole loop and its request list keeps growing, so each round
        // checks for exactly one more entry: 0 to 1, 1 to 2, then 2 to 3.
        const std::size_t before = _server.requests().size();
        EXPECT_FALSE(grantFailureOf(c.call, _api).has_value());
        // An assertion rather than an expectation, because back() on an empty list would be
        // undefined.
        ASSERT_EQ(_server.requests().size(), before + 1);
        const RecordedHttpRequest& sent = _server.requests().back();
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.target, c.path);
        EXPECT_EQ(sent.headers.value("authorization"), "Bearer t");
        // The join secret stays on this device.
        EXPECT_EQ(sent.body, R"({"user_code":"ABCD-1234","host_install_id":"host-7"})");
    }
}

TEST_F(DeviceGrantApiTest, LookupShowsTheComputerAndTheAccount)
{
    _server.answerNext({200, kLookupReply});
    EXPECT_EQ(TestSupport::run(_api.lookup(kGrantLink, QStringLiteral("t"))),
              (DeviceGrantView{QStringLiteral("Studio Mac"), QStringLiteral("macos"), true,
                               AccountDisplay{QStringLiteral("dj@example.com"), false}}));

    // Covers the loosest lookup reply still accepted: empty names, a null same_network that
    // becomes nullopt, and an account without an email. Qt compares a null QString equal to an
    // empty one, so the expectation below accepts either form for the names.
    _server.answerNext({200, R"({"host_name":"","platform":"","host_install_id":"host-7","same_network":null,)"
                             R"("expires_in":5,"account":{"is_private_email":true}})"});
    EXPECT_EQ(TestSupport::run(_api.lookup(kGrantLink, QStringLiteral("t"))),
              (DeviceGrantView{QString(), QString(), std::nullopt, AccountDisplay{std::nullopt, true}}));
}

// One refused call: what the server answers, then what the resulting error must hold.
struct GrantRefusal {
    // Becomes the suffix of the test name, so it must be unique and use only letters, digits and
    // underscores.
    const char* name;
    GrantCall call;
    int status;
    QByteArray body;
    QString code;
    // Differs from the served status: a readable 200 reply with unacceptable content gives an
    // error with no status, while an unreadable body or an HTTP refusal keeps it. For example, an
    // empty approve body keeps 200, but {"ok":false} on deny gives nullopt.
    std::optional<int> errorStatus;
    std::optional<QString> detail;
};

class DeviceGrantRefusals : public DeviceGrantApiTest, public ::testing::WithParamInterface<GrantRefusal> {};

TEST_P(DeviceGrantRefusals, BecomeTheServiceCodeOrBadResponse)
{
    const GrantRefusal& refusal = GetParam();
    _server.answerNext({refusal.status, refusal.body});
    const std::optional<AuthApiError> error = grantFailureOf(refusal.call, _api);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->error(), refusal.code);
    EXPECT_EQ(error->status(), refusal.errorStatus);
    EXPECT_EQ(error->detail(), refusal.detail);
}

// Where a readable reply has the wrong shape, the detail lists the keys received but not their
// values: {"ok":"true","state":1} gives "ok,state". The text "true" does not count as approval. A
// service code is passed on as it came, such as expired_code with 410, but an empty one falls back
// to bad_response and carries no detail.
INSTANTIATE_TEST_SUITE_P(
    Replies, DeviceGrantRefusals,
    ::testing::Values(
        GrantRefusal{"lookup_of_another_computer", runGrantLookup, 200,
                     R"({"host_name":"h","platform":"p","host_install_id":"host-8","expires_in":600,)"
                     R"("account":{"is_private_email":false}})",
                     "bad_response", std::nullopt, QStringLiteral("device lookup named a different computer")},
        GrantRefusal{"lookup_with_text_lifetime", runGrantLookup, 200,
                     R"({"host_name":"h","platform":"p","host_install_id":"host-7","expires_in":"600"})", "bad_response",
                     std::nullopt, QStringLiteral("device lookup reply: host_name,platform,host_install_id,expires_in")},
        GrantRefusal{"lookup_with_text_same_network", runGrantLookup, 200,
                     R"({"host_name":"h","platform":"p","host_install_id":"host-7","same_network":"yes","expires_in":1})",
                     "bad_response", std::nullopt,
                     QStringLiteral("device lookup reply: host_name,platform,host_install_id,same_network,expires_in")},
        GrantRefusal{"lookup_without_account", runGrantLookup, 200,
                     R"({"host_name":"h","platform":"p","host_install_id":"host-7","expires_in":1})", "bad_response",
                     std::nullopt, QStringLiteral("device lookup reply carried no account")},
        GrantRefusal{"approve_with_empty_body", runGrantApprove, 200, "", "bad_response", 200,
                     QStringLiteral("unreadable /v1/device/approve reply")},
        GrantRefusal{"approve_with_html", runGrantApprove, 200, "<html>ok</html>", "bad_response", 200,
                     QStringLiteral("unreadable /v1/device/approve reply")},
        GrantRefusal{"approve_refused_with_html", runGrantApprove, 403, "<html><body>Forbidden</body></html>",
                     "bad_response", 403, QStringLiteral("no error code in /v1/device/approve reply")},
        GrantRefusal{"approve_without_ok", runGrantApprove, 200, R"({"ok":"true","state":1})", "bad_response",
                     std::nullopt, QStringLiteral("device approve reply: ok,state")},
        GrantRefusal{"deny_with_service_code", runGrantDeny, 410, R"({"error":"expired_code"})", "expired_code", 410,
                     std::nullopt},
        GrantRefusal{"deny_with_false", runGrantDeny, 200, R"({"ok":false})", "bad_response", std::nullopt,
                     QStringLiteral("device deny reply: ok")},
        GrantRefusal{"lookup_with_empty_code", runGrantLookup, 401, R"({"error":""})", "bad_response", 401,
                     std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeviceApprovalLink, CarriesTheApprovalAndNeverShowsItsSecret)
{
    const DeviceApprovalLink link =
        DeviceApprovalLink::of(DeviceApproval{QStringLiteral("ABCD"), QStringLiteral("host-7"), QStringLiteral("s3cret")});
    EXPECT_EQ(link, (DeviceApprovalLink{QStringLiteral("ABCD"), QStringLiteral("host-7"), QStringLiteral("s3cret")}));
    EXPECT_EQ(link.joinPayload(), (JoinPayload{QStringLiteral("s3cret"), QStringLiteral("host-7")}));
    // The text form shows that a secret exists without printing it, so here "s3cret" must not
    // appear.
    EXPECT_EQ(link.toString(),
              QStringLiteral("DeviceApprovalLink(userCode: ABCD, hostInstallId: host-7, joinSecret: <redacted>)"));

    // Without a secret there is nothing to join with, so the payload is nullopt instead of one
    // holding an empty secret, and the text says "none" rather than "<redacted>".
    const DeviceApprovalLink withoutSecret{QStringLiteral("ABCD"), QStringLiteral("host-7"), std::nullopt};
    EXPECT_NE(withoutSecret, link);
    EXPECT_EQ(withoutSecret.joinPayload(), std::nullopt);
    EXPECT_EQ(withoutSecret.toString(),
              QStringLiteral("DeviceApprovalLink(userCode: ABCD, hostInstallId: host-7, joinSecret: none)"));
}

}  // namespace
