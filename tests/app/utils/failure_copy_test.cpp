/*
 * Pins the sentences a user reads when a request to the host fails, is refused or a scan halts.
 * Most tests run a table of inputs through the FailureCopy functions and compare whole strings, so
 * a change of wording has to be made here too. The refusal tests also capture the app log, because
 * the raw code and message go there while the user gets a mapped sentence or a fallback.
 */
#include "utils/failure_copy.h"

#include "services/engine_link/busy_reject_exception.h"
#include "services/engine_link/host_handshake_held_exception.h"
#include "services/engine_link/request_refused_exception.h"
#include "services/engine_link/request_timeout_exception.h"
#include "services/engine_link/web_socket_disconnected_exception.h"
#include "services/engine_link/web_socket_not_connected_exception.h"
#include "support/app_log_capture.h"
#include "utils/json_document.h"

#include <gtest/gtest.h>
#include <simdjson.h>

namespace {

// Starts in lower case and has no full stop because it is placed in the middle of a sentence,
// after "Couldn't".
const QString kAction = QStringLiteral("update the content filter");

// Makes an exception pointer without a throw. The error is taken by value under its own type, so
// the pointer keeps the concrete class that causeOf has to tell apart; passing it as a base type
// would slice that away.
template <typename Error>
std::exception_ptr raised(Error error)
{
    return std::make_exception_ptr(std::move(error));
}

// One failure together with the link state at that moment. The error may be null, which stands for
// a failure with no exception to explain it.
struct CauseCase {
    const char* name;
    std::exception_ptr error;
    bool connected;
    FailureCause cause;
    const char* message;
    const char* reason;
};

TEST(FailureCopyTest, WordsEachFailureByItsCause)
{
    const char* busy = "Couldn't update the content filter because the host is busy. Try again in a moment.";
    // Serves as both message and reason, and leaves the action out: without a reply the request
    // may still have worked, so the text must not say that it couldn't be done.
    const char* noReply = "No reply from the host. Check whether it worked before you try again.";
    const char* disconnected = "Not connected to the host. Couldn't update the content filter.";
    const char* unexplained = "Couldn't update the content filter. Try again.";
    // Some error types settle the cause by themselves: busy reads the same with the link up or
    // down, and a timeout stays notConfirmed even when disconnected. For the others the connected
    // flag decides, not the error: WebSocketNotConnectedException with the link up is unexplained,
    // while a plain runtime_error with the link down is disconnected. A null error follows the
    // flag in the same way.
    const CauseCase cases[] = {
        {"busy_connected", raised(BusyRejectException(QStringLiteral("scan"))), true, FailureCause::busy, busy,
         "The host is busy. Try again in a moment."},
        {"busy_disconnected", raised(BusyRejectException()), false, FailureCause::busy, busy,
         "The host is busy. Try again in a moment."},
        {"held", raised(HostHandshakeHeldException(QStringLiteral("play"))), true, FailureCause::connecting,
         "Still connecting to the host. Try again in a moment.", "Still connecting to the host."},
        {"timed_out", raised(RequestTimeoutException()), false, FailureCause::notConfirmed, noReply, noReply},
        {"not_connected_error_while_connected", raised(WebSocketNotConnectedException()), true, FailureCause::unexplained,
         unexplained, "Try again."},
        {"dropped_while_disconnected", raised(WebSocketDisconnectedException()), false, FailureCause::disconnected,
         disconnected, "Not connected to the host."},
        {"refused_while_connected", raised(RequestRefusedException(QStringLiteral("no"))), true, FailureCause::unexplained,
         unexplained, "Try again."},
        {"other_error", raised(std::runtime_error("boom")), false, FailureCause::disconnected, disconnected,
         "Not connected to the host."},
        {"no_error_connected", nullptr, true, FailureCause::unexplained, unexplained, "Try again."},
        {"no_error_disconnected", nullptr, false, FailureCause::disconnected, disconnected, "Not connected to the host."},
    };
    for (const CauseCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FailureCopy::causeOf(c.error, c.connected), c.cause);
        EXPECT_EQ(FailureCopy::userMessageFor(c.error, kAction, c.connected), QString::fromUtf8(c.message));
        EXPECT_EQ(FailureCopy::failureReasonFor(c.error, c.connected), QString::fromUtf8(c.reason));
    }
}

// Each text is trimmed first, and absent or blank ones are dropped before joining, so " a ",
// nothing, "" and "b\n" give "a\nb" with no empty line between them.
TEST(FailureCopyTest, JoinDetailsKeepsPresentTrimmedTextsOneALine)
{
    // QString equality treats null and empty strings alike, so these checks accept either as the
    // result for no details.
    EXPECT_EQ(FailureCopy::joinDetails({}), QString());
    EXPECT_EQ(FailureCopy::joinDetails({std::nullopt, QStringLiteral("  "), QString()}), QString());
    EXPECT_EQ(FailureCopy::joinDetails({QStringLiteral(" a "), std::nullopt, QStringLiteral(""), QStringLiteral("b\n")}),
              QStringLiteral("a\nb"));
}

// Parses a reply and asks for its refusal reason under a fixed tag and operation name, the two
// that show up in the expected log text. With the default empty table no code is known, so the
// fallback sentence is due.
QString refusal(const char* json, const QHash<QString, QString>& codes = {})
{
    const JsonDocument document = JsonDocument::parse(json);
    EXPECT_TRUE(document.ok());
    return FailureCopy::refusalReasonFor(document.root(), QStringLiteral("library"), QStringLiteral("hide_clip"), codes);
}

TEST(FailureCopyTest, RefusalReasonMapsKnownCodesAndAlwaysLogsOneWarning)
{
    const QHash<QString, QString> codes{{QStringLiteral("clip_busy"), QStringLiteral("That song is being prepared.")}};
    {
        // Each block has a capture of its own, so the expected count of one covers a single
        // refusal.
        AppLogCapture log;
        EXPECT_EQ(refusal(R"({"status":"error","code":"clip_busy","message":"busy preparing"})", codes),
                  QStringLiteral("That song is being prepared."));
        // The code, status and engine message are separated by newlines inside one entry, which is
        // why the count is one although the text below spans three lines.
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.contains(QStringLiteral("[warn] [library] hide_clip refused code: clip_busy\nstatus: error\nbusy preparing")));
    }
    {
        AppLogCapture log;
        // The same code without a table entry falls back to the general sentence but is still
        // logged.
        EXPECT_EQ(refusal(R"({"status":"error","code":"clip_busy"})"), QStringLiteral("Try again."));
        EXPECT_EQ(log.lines().size(), 1);
    }
    // An unmapped code, a reply without a code and no reply at all end in the same fallback.
    EXPECT_EQ(refusal(R"({"status":"error","code":"other"})", codes), QStringLiteral("Try again."));
    EXPECT_EQ(refusal(R"({"status":"error"})", codes), QStringLiteral("Try again."));
    EXPECT_EQ(FailureCopy::refusalReasonFor(std::nullopt, QStringLiteral("t"), QStringLiteral("w"), codes), QStringLiteral("Try again."));
}

// A known code picks its own sentence; an unknown code and a missing one both return the caller's
// fallback unchanged.
TEST(FailureCopyTest, CloudReanalysisRefusalsHaveTheirSentencesElseTheFallback)
{
    const QString fallback = QStringLiteral("Couldn't prepare it online.");
    const struct {
        std::optional<QString> code;
        QString sentence;
    } cases[] = {
        {QStringLiteral("owes_nothing"), QStringLiteral("This song already has everything online preparation adds.")},
        {QStringLiteral("audio_missing"), QStringLiteral("This song's audio isn't on this computer. There's nothing to send.")},
        {QStringLiteral("already_pending"), QStringLiteral("This song was already sent for online preparation.")},
        {QStringLiteral("stems_not_reusable"), QStringLiteral("This song can't be prepared online.")},
        {QStringLiteral("submit_no_result"), QStringLiteral("Couldn't send it. Try again.")},
        {QStringLiteral("check_error"), QStringLiteral("That request didn't go through. Try again.")},
        {QStringLiteral("something_new"), fallback},
        {std::nullopt, fallback},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(FailureCopy::cloudReanalysisMessage(c.code, fallback), c.sentence);
    }
}

// The reason is looked at first. disk_exhausted gives the disk text even beside a runtime_broken
// cause, and cancelled ignores disk_full. Under separation_unavailable the cause picks the advice:
// disk_full leads to the same copy as disk_exhausted, and no cause leads to the general body.
TEST(FailureCopyTest, HaltedScanBannerFollowsReasonThenFaultKind)
{
    // Becomes the subject of the first sentence in every expected body, as in "Some songs didn't
    // get prepared."
    const QString left = QStringLiteral("Some songs");
    const QString lowDisk = QStringLiteral("This computer is low on disk space.");
    const QString cannotPrepare = QStringLiteral("This computer can't prepare songs for mashups right now.");
    const QString diskBody = QStringLiteral("Some songs didn't get prepared. Free up space, then scan this folder again.");
    const QString genericBody = QStringLiteral("Some songs didn't get prepared. Scan this folder again to pick up where it stopped.");
    const struct {
        std::optional<QString> reason;
        std::optional<QString> cause;
        // Filled by position in the rows below: the longer body with the advice comes first, then
        // the short statement of what went wrong.
        ScanHaltCopy copy;
    } cases[] = {
        {QStringLiteral("disk_exhausted"), QStringLiteral("runtime_broken"), {diskBody, lowDisk}},
        {QStringLiteral("gpu_occupied"), std::nullopt,
         {QStringLiteral("Some songs didn't get prepared. Close games or video editors, then scan this folder again."),
          QStringLiteral("Another app is using the graphics card.")}},
        {QStringLiteral("separation_unavailable"), QStringLiteral("disk_full"), {diskBody, lowDisk}},
        {QStringLiteral("separation_unavailable"), QStringLiteral("runtime_broken"),
         {QStringLiteral("Some songs didn't get prepared. Install Quorbel again to repair it, then scan this folder once more."),
          cannotPrepare}},
        {QStringLiteral("separation_unavailable"), QStringLiteral("model_unavailable"),
         {QStringLiteral("Some songs didn't get prepared. Connect this computer to the internet, then scan this folder again."),
          cannotPrepare}},
        {QStringLiteral("separation_unavailable"), QStringLiteral("placement_mismatch"),
         {QStringLiteral("Some songs didn't get prepared. Restart Quorbel, then scan this folder again."), cannotPrepare}},
        {QStringLiteral("separation_unavailable"), std::nullopt, {genericBody, cannotPrepare}},
        {QStringLiteral("cancelled"), QStringLiteral("disk_full"), {genericBody, QStringLiteral("Quorbel stopped preparing your music.")}},
        {std::nullopt, std::nullopt, {genericBody, QStringLiteral("Quorbel stopped preparing your music.")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.reason.value_or(QStringLiteral("<none>")) + QLatin1Char('/') + c.cause.value_or(QStringLiteral("<none>"))).toStdString());
        // The call takes the cause first and the reason last, the reverse of the row's order. Both
        // are optional strings, so swapping them would still compile.
        EXPECT_EQ(FailureCopy::scanHaltCopy(c.cause, left, c.reason), c.copy);
    }
}

}  // namespace
