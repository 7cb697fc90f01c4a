/*
 * Checks how a batch of log records is posted straight to the upload address, and when it is held
 * back. A batch passes through the account check, the network check and the authorizer before a
 * gzip body goes out; the fixture gives each of these a value that a test can change. The outcome
 * is an acknowledgement, a deferral that posts nothing, or an error. The server is local and time
 * is virtual, so the timeout test does not wait for real seconds.
 */
#include "services/app_log/app_log_direct_uploader.h"

#include "platform/virtual_clock.h"
#include "services/app_log/log_upload_deferred.h"
#include "services/app_log/log_upload_error.h"
#include "services/app_log/metered_log_upload_budget.h"
#include "support/debug_console_capture.h"
#include "support/gzip_inflate.h"
#include "support/json_lines.h"
#include "support/loopback_http_server.h"
#include "support/memory_preference_store.h"
#include "support/task_runner.h"
#include "support/account_store_rig.h"
#include "services/accounts/account_log_upload_authorizer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include <QCoroTask>

namespace {

const QString kInstallId = QStringLiteral("a1111111-1111-4111-8111-111111111111");
const QString kAccountId = QStringLiteral("a0000000-0000-0000-0000-000000000000");

// Builds a batch as the uploader receives it: a session id, the header, the records and a seq. The
// account id in the header is what gets compared with the current account, so tests that sign in
// must pass the same id here.
OrderedJson sampleRequest(qint64 seq, const QString& accountId = kAccountId, const QString& appVersion = "0.12.4")
{
    OrderedJson header = OrderedJson::object();
    header["session_id"] = "s-1";
    header["app_version"] = appVersion.toStdString();
    header["platform"] = "linux";
    header["os_version"] = "Debian GNU/Linux 12";
    header["install_id"] = kInstallId.toStdString();
    header["install_class"] = "real";
    header["account_id"] = accountId.toStdString();
    header["host_id"] = "h-1";
    header["ts"] = "2024-03-05T07:08:10.000Z";
    OrderedJson request = OrderedJson::object();
    request["session_id"] = "s-1";
    request["header"] = header;
    // The two timestamps differ in precision, and the second record has a detail that is itself
    // JSON text. Both must survive the upload unchanged.
    request["records"] = OrderedJson::parse(
        R"([{"ts":"2024-03-05T07:08:09.123Z","level":"info","tag":"ws","summary":"open","host_id":"h-1"},)"
        R"({"ts":"2024-03-05T07:08:09.124567Z","level":"error","tag":"fatal","summary":"boom","detail":"{\"kind\":\"x\"}","host_id":"h-1"}])");
    request["seq"] = seq;
    return request;
}

OrderedJson acknowledgement(qint64 seq)
{
    return OrderedJson::parse(R"({"status":"ok","acked_seq":)" + std::to_string(seq) + "}");
}

// The text of the failure of `action`, which must be an `Error`.
template <typename Error>
std::string failureOf(const std::function<void()>& action)
{
    // Handlers are tried in order, so the wanted type has to come before std::exception. Another
    // error or no error at all marks the test as failed and returns an empty text.
    try {
        action();
    } catch (const Error& error) {
        return error.what();
    } catch (const std::exception& error) {
        ADD_FAILURE() << "failed with another error: " << error.what();
        return {};
    }
    ADD_FAILURE() << "did not fail";
    return {};
}

class AppLogDirectUploaderTest : public ::testing::Test {
protected:
    // Loads the account state without signing in. Without this step a send is deferred, as the
    // test with its own unloaded rig shows.
    AppLogDirectUploaderTest() { account.load(); }

    OrderedJson send(OrderedJson request) { return TestSupport::run(uploader.send(std::move(request))); }
    // The index counts the posts in the order in which the server received them, and at() throws
    // if there was no such post.
    [[nodiscard]] OrderedJson postedBody(std::size_t index) const
    {
        return OrderedJson::parse(TestSupport::gunzip(server.requests().at(index).body).toStdString());
    }

    LoopbackHttpServer server;
    MemoryPreferenceStore preferences;
    VirtualClock clock;
    TestSupport::AccountStoreRig account;
    AccountStore& accounts = account.store;
    // The uploader reads this and currentAccountId through lambdas at the time of a send, so a
    // test can change them after construction. The uploader stands last because its initializer
    // uses the members above it.
    NetworkKind networkKind = NetworkKind::unmetered;
    std::optional<QString> currentAccountId = kAccountId;
    // The trailing "/" of the base address must not double the upload path's.
    AppLogDirectUploader uploader{server.baseUrl() + u'/',
                                  accountLogUploadAuthorizer(accounts),
                                  [this] { return networkKind; },
                                  [this](const QString&) { return currentAccountId; },
                                  preferences,
                                  clock};
};

TEST_F(AppLogDirectUploaderTest, SignedOutPostCarriesTheGzipBodyInKeyOrderAndNoToken)
{
    // The posted body has no seq key, as the key lists below show; the acknowledgement still
    // carries the 7 of the request.
    EXPECT_EQ(send(sampleRequest(7)), acknowledgement(7));

    ASSERT_EQ(server.requests().size(), 1u);
    const RecordedHttpRequest& post = server.requests().front();
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.target, "/api/logs");
    EXPECT_EQ(post.headers.value("content-type"), "application/json");
    EXPECT_EQ(post.headers.value("content-encoding"), "gzip");
    EXPECT_EQ(post.headers.value("user-agent"), "QuorbelApp/log-upload");
    EXPECT_EQ(post.headers.value("x-quorbel-install"), kInstallId.toUtf8());
    EXPECT_EQ(post.headers.value("x-quorbel-platform"), "linux");
    EXPECT_EQ(post.headers.value("x-quorbel-version"), "0.12.4");
    EXPECT_EQ(post.headers.value("x-quorbel-channel"), "beta");
    EXPECT_FALSE(post.headers.contains("authorization"));

    const OrderedJson body = postedBody(0);
    // Key order is part of the check: the parsed body keeps the order in which the keys were
    // written.
    EXPECT_EQ(TestSupport::keysOf(body),
              (std::vector<std::string>{"host_session", "provenance", "account_id", "build", "batches"}));
    EXPECT_EQ(body["host_session"], "s-1");
    EXPECT_EQ(body["provenance"], "app-real");
    EXPECT_EQ(body["account_id"], kAccountId.toStdString());
    EXPECT_EQ(body["build"], "0.12.4");
    ASSERT_EQ(body["batches"].size(), 1u);
    const OrderedJson& batch = body["batches"][0];
    EXPECT_EQ(TestSupport::keysOf(batch), (std::vector<std::string>{"role", "source_file", "records"}));
    EXPECT_EQ(batch["role"], "appclient");
    // The name joins install id, account id and session id with dashes.
    EXPECT_EQ(batch["source_file"], (kInstallId + u'-' + kAccountId + QStringLiteral("-s-1.jsonl")).toStdString());
    // Each record is posted as a string holding one line of JSON, not as a nested object. That is
    // why the quotes are escaped once, and those within detail twice more.
    EXPECT_EQ(batch["records"],
              OrderedJson::parse(
                  R"([ "{\"ts\":\"2024-03-05T07:08:09.123Z\",\"level\":\"info\",\"tag\":\"ws\",\"summary\":\"open\",\"host_id\":\"h-1\"}",)"
                  R"("{\"ts\":\"2024-03-05T07:08:09.124567Z\",\"level\":\"error\",\"tag\":\"fatal\",\"summary\":\"boom\",\"detail\":\"{\\\"kind\\\":\\\"x\\\"}\",\"host_id\":\"h-1\"}" ])"));
}

TEST_F(AppLogDirectUploaderTest, AVersionThatIsNoBuildStampLeavesTheBuildKeyOut)
{
    send(sampleRequest(1, kAccountId, QStringLiteral("local-dev")));
    EXPECT_FALSE(postedBody(0).contains("build"));
    // Only the build key is dropped; the version header still carries the text as it is.
    EXPECT_EQ(server.requests().front().headers.value("x-quorbel-version"), "local-dev");
}

TEST_F(AppLogDirectUploaderTest, AnswersWithoutAcknowledgementFail)
{
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        std::string message;
    };
    // A success status is not enough without an acknowledging body, and a body with ok set to true
    // does not rescue a 500.
    const std::vector<Case> cases{
        {"ok_false", 200, R"({"ok":false})", "log upload response did not acknowledge"},
        {"not_json", 200, "accepted", "log upload response did not acknowledge"},
        {"no_content", 204, "", "log upload response did not acknowledge"},
        {"server_error", 500, R"({"ok":true})", "log upload refused with HTTP 500"},
        {"redirect", 307, "", "log upload refused with HTTP 307"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.answerNext({c.status, c.body});
        EXPECT_EQ(failureOf<LogUploadError>([&] { send(sampleRequest(2)); }), c.message);
    }
    // One request per case: none of these failures is retried, and the 307 is not followed.
    EXPECT_EQ(server.requests().size(), cases.size());
}

TEST_F(AppLogDirectUploaderTest, SignedInPostCarriesTheTokenAndA401RefreshesItOnceChargingTwice)
{
    // The list holds the tokens that later refreshes hand out, here token-2 for the first.
    account.signIn(QStringLiteral("u-1"), QStringLiteral("token-1"), {QStringLiteral("token-2")});
    // This must match the account id of the batch, or the batch would be retired as superseded and
    // never posted.
    currentAccountId = QStringLiteral("u-1");
    networkKind = NetworkKind::metered;
    server.answerNext({401, "{}"});

    EXPECT_EQ(send(sampleRequest(3, QStringLiteral("u-1"))), acknowledgement(3));

    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[0].headers.value("authorization"), "Bearer token-1");
    EXPECT_EQ(server.requests()[1].headers.value("authorization"), "Bearer token-2");
    EXPECT_EQ(account.refreshes(), 1);
    // Each attempt on a metered link is charged with the size of its compressed body, the rejected
    // one included. A body of 500 bytes would add up to 1000.
    EXPECT_EQ(preferences.getInt(MeteredLogUploadBudget::kBytesKey), 2 * server.requests()[0].body.size());
}

TEST_F(AppLogDirectUploaderTest, ASecond401AfterTheRefreshIsFinal)
{
    // A third token is on offer, so the single refresh counted below is the uploader's own limit
    // and not a lack of tokens.
    account.signIn(QStringLiteral("u-1"), QStringLiteral("token-1"), {QStringLiteral("token-2"), QStringLiteral("token-3")});
    currentAccountId = QStringLiteral("u-1");
    server.answerNext({401, "{}"});
    server.answerNext({401, "{}"});

    EXPECT_EQ(failureOf<AuthApiError>([&] { send(sampleRequest(3, QStringLiteral("u-1"))); }),
              "AuthApiError(unauthorized, HTTP 401)");
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(account.refreshes(), 1);
}

TEST_F(AppLogDirectUploaderTest, DefersWithoutPostingWhileTheAccountOrLinkIsNotReady)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string message;
    };
    const std::vector<Case> cases{
        {"account_id_not_known", [&] { currentAccountId.reset(); }, "LogUploadDeferred: account identity is not loaded"},
        {"no_network", [&] { networkKind = NetworkKind::none; }, "LogUploadDeferred: no network"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both values are reset to working ones first, so each case is deferred for its own reason
        // alone.
        currentAccountId = kAccountId;
        networkKind = NetworkKind::unmetered;
        c.arrange();
        EXPECT_EQ(failureOf<LogUploadDeferred>([&] { send(sampleRequest(5)); }), c.message);
    }
    EXPECT_TRUE(server.requests().empty());
    // No preference has been written, so a deferred batch costs nothing of the metered budget.
    EXPECT_TRUE(preferences.writtenKeys().isEmpty());
}

TEST_F(AppLogDirectUploaderTest, DefersWithoutPostingWhileTheAccountStateIsNotLoaded)
{
    // This rig is never loaded, while the current account id is known. The deferral therefore
    // comes from the authorizer, with the same message as for an unknown id.
    TestSupport::AccountStoreRig notLoaded;
    AppLogDirectUploader early{server.baseUrl(),
                               accountLogUploadAuthorizer(notLoaded.store),
                               [this] { return networkKind; },
                               [this](const QString&) { return currentAccountId; },
                               preferences,
                               clock};
    EXPECT_EQ(failureOf<LogUploadDeferred>([&] { TestSupport::run(early.send(sampleRequest(5))); }),
              "LogUploadDeferred: account identity is not loaded");
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(preferences.writtenKeys().isEmpty());
}

TEST_F(AppLogDirectUploaderTest, ABatchOfASupersededAccountIsAcknowledgedWithoutPosting)
{
    // The batch still names kAccountId, so it belongs to an account that is no longer current. It
    // is answered as acknowledged with an extra flag, and the server sees nothing.
    currentAccountId = QStringLiteral("u-2");
    DebugConsoleCapture console;

    OrderedJson expected = acknowledgement(4);
    expected["retired_superseded_identity"] = true;
    EXPECT_EQ(send(sampleRequest(4)), expected);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(console.contains(QStringLiteral("AppLogDirectUploader: retiring unsent tail for superseded account ")
                                 + kAccountId + QStringLiteral(" (current u-2)")));
}

TEST_F(AppLogDirectUploaderTest, APostWithoutAnswerFailsAfter20Seconds)
{
    server.answerNext({.silent = true});
    QCoro::Task<OrderedJson> sending = uploader.send(sampleRequest(6));
    // The clock may move only once the post is under way; moved earlier, it could pass before the
    // timeout has begun to count. The task runs on its own up to this point, without being
    // awaited.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.requests().size() == 1; }));

    clock.advanceMs(AppLogDirectUploader::kRequestTimeoutMs);
    EXPECT_EQ(failureOf<LogUploadError>([&] { TestSupport::run(std::move(sending)); }),
              "log upload got no response within 20 s");
}

TEST(AppLogDirectUploader, TheUploadAddressKeepsTheBasePathAndRefusesPlainHttpOffThisComputer)
{
    struct Case {
        const char* base;
        const char* upload;
    };
    for (const Case& c : {Case{"https://logs.example.com", "https://logs.example.com/api/logs"},
                          Case{"https://logs.example.com/", "https://logs.example.com/api/logs"},
                          Case{"https://logs.example.com/v2/", "https://logs.example.com/v2/api/logs"}}) {
        SCOPED_TRACE(c.base);
        MemoryPreferenceStore preferences;
        // The callbacks can stay empty because only the address is asked for and nothing is sent.
        const AppLogDirectUploader uploader(QString::fromLatin1(c.base), {}, {}, {}, preferences, Clock::system());
        EXPECT_EQ(uploader.uploadUrl().toString(), QString::fromLatin1(c.upload));
    }

    MemoryPreferenceStore preferences;
    // Account, network and authorizer all agree here, which leaves the address as the only ground
    // for refusal. The http address of the fixture's server is accepted because it is on this
    // computer.
    AppLogDirectUploader plain(
        QStringLiteral("http://logs.example.com"), [](LogUploadPost post) { return post(QStringLiteral("token")); },
        [] { return NetworkKind::unmetered; }, [](const QString&) { return std::optional(kAccountId); }, preferences,
        Clock::system());
    EXPECT_EQ(failureOf<LogUploadError>([&] { TestSupport::run(plain.send(sampleRequest(1))); }),
              "log upload refused: http://logs.example.com/api/logs is neither https nor on this computer");
}

TEST(AppLogDirectUploader, BuildStamps)
{
    struct Case {
        QString version;
        bool stamp;
    };
    // A stamp needs three numbers; a lower-case v in front and a suffix after - or + are allowed.
    // A trailing space is refused. The last case has the form of 1.2.3-rc.1 but is 66 characters
    // long.
    for (const Case& c : {Case{"0.12.4", true}, Case{"v1.2.3", true}, Case{"1.2.3-rc.1", true},
                          Case{"1.2.3+build.7", true}, Case{"1.2", false}, Case{"V1.2.3", false},
                          Case{"1.2.3 ", false}, Case{"1.2.3-" + QString(60, u'a'), false}}) {
        SCOPED_TRACE(c.version.toStdString());
        EXPECT_EQ(AppLogDirectUploader::buildStampFor(c.version).has_value(), c.stamp);
    }
}

}  // namespace
