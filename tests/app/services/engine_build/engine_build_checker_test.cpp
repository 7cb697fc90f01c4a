/*
 * Checks the step from an engine's health endpoint to a build verdict, over real HTTP on loopback.
 * Each case scripts one response, lets the checker ask for it and compares the verdict's status
 * and wording. The request log of the server is checked as well, because it shows how often and
 * where the checker asked. An app without a release version is expected to skip the exchange
 * altogether.
 */
#include "services/engine_build/engine_build_checker.h"

#include "platform/virtual_clock.h"
#include "support/loopback_http_server.h"
#include "support/task_runner.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace {

using Status = EngineBuildVerdict::Status;

struct HealthCase {
    const char* name;
    // Scripted reply of the server; the fields used in the rows are the HTTP status, the body and,
    // for the redirect, a flag and the headers.
    ScriptedHttpResponse answer;
    Status status;
    QString detail;
};

class EngineBuildCheckerTest : public ::testing::TestWithParam<HealthCase> {};

TEST_P(EngineBuildCheckerTest, ReadsTheHealthEndpointIntoAVerdict)
{
    LoopbackHttpServer server;
    // The answer has to be scripted before check() runs, as the request is sent during that call.
    server.answerNext(GetParam().answer);
    VirtualClock clock;
    // The app has no install root here, so a verdict cannot come from the folder rule and rests on
    // flavour and version.
    EngineBuildChecker checker(clock, BuildIdentity(QStringLiteral("0.12.4"), BuildFlavor::direct, std::nullopt));
    const QUrl base(server.baseUrl());

    const EngineBuildVerdict verdict = TestSupport::run(checker.check(base.host(), base.port()));

    EXPECT_EQ(verdict.status, GetParam().status);
    EXPECT_EQ(verdict.detail, GetParam().detail);
    // Exactly one request is allowed: a checker that followed the 302 would send a second one to
    // /healthz?followed=1. The assert also protects the front() calls below from an empty list.
    ASSERT_EQ(server.requests().size(), 1U);
    EXPECT_EQ(server.requests().front().method, "GET");
    EXPECT_EQ(server.requests().front().target, "/healthz");
}

// The 503 row carries a body that would be acceptable with status 200, which shows that the HTTP
// status overrules the body. A body must then be JSON with the role "appserver" before its build
// matters. With that role, a missing build is a mismatch, while a build of the wrong type is
// unverified. The version " 0.12.4 " matches because its blanks are trimmed.
INSTANTIATE_TEST_SUITE_P(
    EngineBuild, EngineBuildCheckerTest,
    ::testing::Values(
        HealthCase{"only_the_role", {200, R"({"role":"appserver"})"}, Status::mismatch,
                   QStringLiteral("the engine reports no build, so it predates the build check and is not the one this "
                                  "app (0.12.4 (direct)) started with")},
        HealthCase{"same_version", {200, R"({"role":"appserver","build":{"version":" 0.12.4 ","flavor":"direct","root":""}})"},
                   Status::match, QStringLiteral("same version 0.12.4, flavours direct/direct")},
        HealthCase{"html_page", {200, "<html>hello</html>"}, Status::unverified,
                   QStringLiteral("could not read the engine build: GET /healthz did not answer JSON")},
        HealthCase{"another_server", {200, R"({"role":"proxy"})"}, Status::unverified,
                   QStringLiteral("could not read the engine build: GET /healthz did not answer as a Quorbel front door")},
        HealthCase{"build_not_an_object", {200, R"({"role":"appserver","build":"0.12.4"})"}, Status::unverified,
                   QStringLiteral("could not read the engine build: the \"build\" field is not an object")},
        HealthCase{"server_error", {503, R"({"role":"appserver"})"}, Status::unverified,
                   QStringLiteral("could not read the engine build: GET /healthz answered HTTP 503")},
        // A redirect is not followed: the engine itself must answer.
        HealthCase{"redirect", {302, "", false, {{"Location", "/healthz?followed=1"}}}, Status::unverified,
                   QStringLiteral("could not read the engine build: GET /healthz answered HTTP 302")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EngineBuildCheckerSkip, ABuildWithoutReleaseVersionIsNotCheckedAndProbesNothing)
{
    LoopbackHttpServer server;
    VirtualClock clock;
    // With no identity of its own the app has nothing to compare, so the verdict is notApplicable
    // and not unverified.
    EngineBuildChecker checker(clock, std::nullopt);
    const QUrl base(server.baseUrl());

    const EngineBuildVerdict verdict = TestSupport::run(checker.check(base.host(), base.port()));

    EXPECT_FALSE(checker.checksThisApp());
    EXPECT_EQ(verdict.status, Status::notApplicable);
    EXPECT_EQ(verdict.detail, QStringLiteral("this app build has no release version"));
    // The server is up and could answer, so an empty list proves that the checker did not ask.
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace
