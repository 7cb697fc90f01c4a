/*
 * Checks how sending diagnostics turns engine replies, build refusals and upload exceptions into
 * one result type with a status, a message for the user and technical details. The upload function
 * is replaced by small coroutines that return a canned reply or throw, so no connection is needed.
 * Options with a bundle path go straight to the upload, while a cleared path makes the call build
 * a bundle first. Failures come back as results and do not escape as exceptions.
 */
#include "services/diagnostics/diagnostic_send.h"

#include "services/diagnostics/diagnostic_bundle_exception.h"
#include "services/engine_link/engine_frame.h"
#include "support/engine_frame_of.h"
#include "support/task_runner.h"
#include "utils/json_writer.h"

#include <simdjson.h>

#include <gtest/gtest.h>
#include <QCoroTask>

// GoogleTest finds this through the namespace of the result type, so it has to stay outside the
// unnamed namespace below. Absent optional values print as a dash.
void PrintTo(const DiagnosticSendResult& result, std::ostream* out)
{
    *out << "{" << result.status.toStdString() << ", ref " << result.ref.value_or(QStringLiteral("-")).toStdString() << ", \""
         << result.message.toStdString() << "\", \"" << result.details.toStdString() << "\", code "
         << result.code.value_or(QStringLiteral("-")).toStdString() << "}";
}

namespace {

using TestSupport::run;

using TestSupport::engineFrameOf;

// Text is taken by value so that the coroutine frame owns it for as long as the task lives. The
// pointer may be null, and otherwise its target must outlive the task.
QCoro::Task<EngineFrame> replyWith(std::string reply, QString* sentPath, QString path)
{
    if (sentPath)
        *sentPath = path;
    co_return engineFrameOf(reply);
}

QCoro::Task<EngineFrame> failWith(std::string error)
{
    throw std::runtime_error(error);
    // Without this the function would not be a coroutine, and the throw would leave at the call
    // itself instead of when the task is awaited.
    co_return engineFrameOf("{}");
}

// Sends `bundle.zip` and answers with `reply`, recording the path it was handed.
DiagnosticSendOptions answering(std::string reply, QString* sentPath = nullptr)
{
    DiagnosticSendOptions options;
    options.bundlePath = QStringLiteral("/tmp/bundle.zip");
    // The reply is captured by copy because the options are returned and used after this
    // function's arguments are gone.
    options.uploadFn = [reply, sentPath](QString path) { return replyWith(reply, sentPath, std::move(path)); };
    return options;
}

TEST(DiagnosticSendTest, EngineRepliesBecomeResults)
{
    struct Case {
        const char* name;
        std::string reply;
        DiagnosticSendResult expected;
        // Expected separately from the status, because two results with status error can differ: a
        // missing bundle is terminal, a reply without a status is not.
        bool terminal;
    };
    // A reply of ok with an empty reference becomes an error, as the user would have no code to
    // quote. Details put status, code and message on separate lines and skip empty ones, so the
    // reply with a blank message gives only "status: (none)". The disabled status and the
    // no_core_server code share one user message and are both terminal, whereas unreachable is
    // not.
    const Case cases[] = {
        {"reference", R"({"status":"ok","ref":"QX-42"})",
         {QStringLiteral("ok"), QStringLiteral("QX-42"),
          QStringLiteral("Diagnostics sent. Reference code: QX-42. Quote it when you report the problem."), QString(), std::nullopt},
         false},
        {"ok without reference", R"({"status":"ok","ref":""})",
         {QStringLiteral("error"), std::nullopt, QStringLiteral("Diagnostics were sent, but no reference code came back."),
          QStringLiteral("status: ok"), std::nullopt},
         false},
        {"no status", R"({"message":""})",
         {QStringLiteral("error"), std::nullopt, QStringLiteral("Couldn't send diagnostics. Save them instead and attach the file to your report."),
          QStringLiteral("status: (none)"), std::nullopt},
         false},
        {"no core server", R"({"status":"error","code":"no_core_server","message":"not built in"})",
         {QStringLiteral("error"), std::nullopt,
          QStringLiteral("Sending diagnostics isn't available yet. Save them instead and attach the file to your report."),
          QStringLiteral("status: error\ncode: no_core_server\nnot built in"), QStringLiteral("no_core_server")},
         true},
        {"unreachable", R"({"status":"unreachable"})",
         {QStringLiteral("unreachable"), std::nullopt,
          QStringLiteral("Couldn't send diagnostics. Check your internet connection, or save them and attach the file to your report."),
          QStringLiteral("status: unreachable"), std::nullopt},
         false},
        {"disabled", R"({"status":"disabled"})",
         {QStringLiteral("disabled"), std::nullopt,
          QStringLiteral("Sending diagnostics isn't available yet. Save them instead and attach the file to your report."),
          QStringLiteral("status: disabled"), std::nullopt},
         true},
        {"bundle missing", R"({"status":"error","code":"bundle_missing"})",
         {QStringLiteral("error"), std::nullopt, QStringLiteral("Couldn't prepare the diagnostics. Try again."),
          QStringLiteral("status: error\ncode: bundle_missing"), QStringLiteral("bundle_missing")},
         true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Fresh for each row, so a path left by an earlier row cannot hide an upload that was
        // never called.
        QString sentPath;
        const DiagnosticSendResult result = run(buildAndSendDiagnostics(answering(row.reply, &sentPath)));
        EXPECT_EQ(sentPath, QStringLiteral("/tmp/bundle.zip"));
        EXPECT_EQ(result, row.expected);
        // ok() follows the status of the result, not of the reply: the row without a reference has
        // ok in its reply but must return false.
        EXPECT_EQ(result.ok(), row.expected.status == QStringLiteral("ok"));
        EXPECT_EQ(result.terminal(), row.terminal);
    }
}

TEST(DiagnosticSendTest, BuildAndTransportFailuresBecomeResults)
{
    // This reply would succeed, so the reference "never" would appear in the result if the upload
    // ran despite the failed build.
    DiagnosticSendOptions refused = answering(R"({"status":"ok","ref":"never"})");
    // Clearing the path forces a build, which then uses the two replacements set below.
    refused.bundlePath.clear();
    refused.hostLogSourcesResolver = [] { return QList<LogSource>(); };
    refused.serviceFactory = [] {
        // The support folder does not exist, so the build is refused for lack of its required
        // source before an archive can be made.
        return DiagnosticBundleService({[] { return QStringLiteral("/nonexistent-support"); }, [] { return QStringLiteral("/tmp"); },
                                        [] { return qint64(1); }, false});
    };
    const DiagnosticSendResult build = run(buildAndSendDiagnostics(refused));
    EXPECT_EQ(build.status, QStringLiteral("build_failed"));
    EXPECT_EQ(build.message, QStringLiteral("Couldn't prepare the diagnostics. Try again."));
    // The details carry the refusal text without the exception's class name in front.
    EXPECT_EQ(build.details, QStringLiteral("required log source \"app\" missing at /nonexistent-support/engine_event_log — "
                                            "cannot build a meaningful diagnostic bundle"));

    DiagnosticSendOptions offline = answering("{}");
    // The bundle path is still set here, so the failure can only come from the upload. Its text
    // goes into the details, the user gets a general message, and the code stays empty.
    offline.uploadFn = [](QString) { return failWith("WebSocket not connected"); };
    const DiagnosticSendResult transport = run(buildAndSendDiagnostics(offline));
    EXPECT_EQ(transport, (DiagnosticSendResult{QStringLiteral("transport_error"), std::nullopt,
                                               QStringLiteral("Couldn't send diagnostics. Try again."),
                                               QStringLiteral("WebSocket not connected"), std::nullopt}));
}

}  // namespace
