/*
 * Checks that an engine error keeps its meaning and wording on the way from a raised exception, a
 * malformed reply or a refusal to the text on screen. The tests build an EngineFailure through
 * engineFailureOf, malformedReply or EngineFailure::refused, then read it through FailureCopy with
 * the same action phrase and a connected flag. The last test passes a refusal to
 * reportEngineFailure with a real overlay and inspects the snack bar that comes out.
 */
#include "widgets/failure/engine_failure_report.h"

#include "services/engine_link/busy_reject_exception.h"
#include "services/engine_link/engine_result_of.h"
#include "services/engine_link/host_handshake_held_exception.h"
#include "services/engine_link/request_refused_exception.h"
#include "services/engine_link/request_timeout_exception.h"
#include "services/engine_link/web_socket_disconnected_exception.h"
#include "services/engine_link/web_socket_not_connected_exception.h"
#include "platform/virtual_clock.h"
#include "utils/engine_failure.h"
#include "utils/failure_copy.h"
#include "widgets/overlay/overlay_host.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

// Slots in after "Couldn't", so it must stay a lower-case verb phrase without a full stop: the
// result reads "Couldn't save the playlist. Try again."
const QString kAction = QStringLiteral("save the playlist");

// The error is held as an exception_ptr so that exceptions of different types fit one table and
// keep their own type until engineFailureOf looks at them.
struct RaisedCase {
    const char* name;
    std::exception_ptr error;
    EngineFailure::Code code;
};

// Every engine error a request can raise reads as the failure of its kind,
// and the one failure form words it as the exception did.
TEST(EngineFailureTest, EachRaisedErrorKeepsItsSentenceInTheOneFailureForm)
{
    const RaisedCase cases[] = {
        {"busy", std::make_exception_ptr(BusyRejectException()), EngineFailure::Code::busy},
        {"held", std::make_exception_ptr(HostHandshakeHeldException(QStringLiteral("play"))),
         EngineFailure::Code::handshakeHeld},
        {"timed_out", std::make_exception_ptr(RequestTimeoutException()), EngineFailure::Code::timedOut},
        {"dead_link", std::make_exception_ptr(WebSocketDisconnectedException()), EngineFailure::Code::disconnected},
        {"no_socket", std::make_exception_ptr(WebSocketNotConnectedException()), EngineFailure::Code::notConnected},
        {"refused", std::make_exception_ptr(RequestRefusedException(QStringLiteral("no such playlist"))),
         EngineFailure::Code::refused},
    };
    for (const RaisedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const EngineFailure failure = engineFailureOf(c.error);
        EXPECT_EQ(failure.code(), c.code);
        // Wording can depend on the link, so the two overloads are compared in both states.
        for (const bool connected : {true, false}) {
            // Compares one overload with the other, not with fixed text: a wording changed in both
            // still passes here.
            EXPECT_EQ(FailureCopy::sentenceFor(failure, kAction, connected),
                      FailureCopy::userMessageFor(c.error, kAction, connected));
            EXPECT_EQ(FailureCopy::failureReasonFor(failure, connected), FailureCopy::failureReasonFor(c.error, connected));
        }
    }
}

TEST(EngineFailureTest, AnErrorThatIsNoEngineErrorIsRaisedAgain)
{
    // A std::logic_error means a bug, so it comes out again with its type intact instead of
    // becoming a failure code.
    EXPECT_THROW((void)engineFailureOf(std::make_exception_ptr(std::logic_error("bug"))), std::logic_error);
}

TEST(EngineFailureTest, AMalformedReplyNamesItsFieldAndReadsAsUnexplained)
{
    // The field path ends up in detail() and stays out of the user's sentences, which are the
    // generic ones for this action.
    const EngineFailure failure = malformedReply(DecodeError{DecodeError::Code::Missing, "clips[2].clip_id", {}});
    EXPECT_EQ(failure.code(), EngineFailure::Code::malformed);
    EXPECT_TRUE(failure.detail().contains(QStringLiteral("clips[2].clip_id")));
    EXPECT_EQ(FailureCopy::sentenceFor(failure, kAction, true), QStringLiteral("Couldn't save the playlist. Try again."));
    EXPECT_EQ(FailureCopy::sentenceFor(failure, kAction, false),
              QStringLiteral("Not connected to the host. Couldn't save the playlist."));
}

TEST(EngineFailureTest, ARefusalKeepsWhatTheEngineSaidAndASentenceItsServiceRead)
{
    // The three arguments return as lines of details(): "code: not_enough_songs", "status: error",
    // then the engine's own text without a label.
    const EngineFailure refusal = EngineFailure::refused(
        ReplyFailure(QStringLiteral("not_enough_songs"), QStringLiteral("error"), QStringLiteral("3 of 8 ready")));
    EXPECT_EQ(refusal.refusalCode(), QStringLiteral("not_enough_songs"));
    EXPECT_EQ(refusal.details(), QStringLiteral("code: not_enough_songs\nstatus: error\n3 of 8 ready"));
    EXPECT_EQ(FailureCopy::sentenceFor(refusal, kAction, true), QStringLiteral("Couldn't save the playlist. Try again."));

    // withSentence leaves the const refusal as it was and returns another failure. Its sentence is
    // used whole, so neither the action nor the link state alters it: the last check passes false
    // and gets the same text.
    const EngineFailure worded = refusal.withSentence(QStringLiteral("Only 3 songs are ready."));
    EXPECT_EQ(FailureCopy::sentenceFor(worded, kAction, true), QStringLiteral("Only 3 songs are ready."));
    EXPECT_EQ(FailureCopy::failureReasonFor(worded, false), QStringLiteral("Only 3 songs are ready."));
}

TEST(EngineFailureTest, TheReportShowsTheSentenceWithTheRefusalBehindDetails)
{
    // Declared before the page because locals are destroyed in reverse order and the overlay on
    // that page holds on to the clock's time.
    VirtualClock clock;
    QWidget page;
    page.resize(900, 600);
    page.show();
    auto* overlay = new OverlayHost(&page, clock);

    // Without extra text the refusal still has a code and a status, enough for the snack bar to
    // offer details.
    const EngineFailure refusal =
        EngineFailure::refused(ReplyFailure(QStringLiteral("locked"), QStringLiteral("error"), std::nullopt));
    reportEngineFailure(*overlay, refusal, kAction, true, {.key = QStringLiteral("save_failed")});

    QWidget* snackBar = overlay->currentSnackBar();
    ASSERT_NE(snackBar, nullptr);
    // The key given in the options becomes the snack bar's object name.
    EXPECT_EQ(snackBar->objectName(), QStringLiteral("save_failed"));
    bool sentenceShown = false;
    for (const QLabel* label : snackBar->findChildren<QLabel*>())
        sentenceShown |= label->text() == QStringLiteral("Couldn't save the playlist. Try again.");
    EXPECT_TRUE(sentenceShown);
    EXPECT_NE(snackBar->findChild<QWidget*>(QStringLiteral("failure_snackbar_details")), nullptr);
}

}  // namespace
