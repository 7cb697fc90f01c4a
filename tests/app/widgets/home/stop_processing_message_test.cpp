/*
 * Checks the sentence that stopProcessingMessage() makes from a reply. Each row of a table builds
 * a reply from a status, an optional resume rule and the songs still finishing, and the whole text
 * is compared. A second test covers the two failing statuses and the log line that a refusal
 * leaves behind.
 */
#include "widgets/home/stop_processing_message.h"

#include "support/app_log_capture.h"

#include <gtest/gtest.h>

namespace {

// The two optional members at the end stay unset, so a test that needs a code or a reason assigns
// it on the result.
StopProcessingReply reply(QString status, std::optional<QString> resumes = std::nullopt, QStringList finishing = {})
{
    return StopProcessingReply{std::move(status), std::move(resumes), std::move(finishing), std::nullopt, std::nullopt};
}

TEST(StopProcessingMessage, WordsEachAnswer)
{
    // This value makes the text name the button to press; the "idle_window" row shows that another
    // resume value does not.
    const std::optional<QString> latched = QStringLiteral("explicit_start");
    struct Case {
        const char* name;
        StopProcessingReply reply;
        QString text;
    };
    // One finishing song is named, while two or more are only counted, so {"A", "B", "C"} gives "3
    // songs". A "success" with songs still finishing reads as stopping, not as stopped.
    const Case cases[] = {
        {"idle", reply("idle"), "Nothing is being prepared."},
        {"idle latched", reply("idle", latched),
         "Nothing is being prepared. Nothing starts until you press “Prepare my library for mashups”."},
        {"stopped", reply("success"), "Stopped preparing your library. Your settings are unchanged."},
        {"stopped latched", reply("success", latched),
         "Stopped preparing your library. Nothing starts until you press “Prepare my library for mashups”."},
        {"another resume is no latch", reply("success", QStringLiteral("idle_window"), {"A"}),
         "Stopping once “A” finishes. No other songs will start."},
        {"one song latched", reply("success", latched, {"A"}),
         "Stopping once “A” finishes. Nothing else starts until you press “Prepare my library for mashups”."},
        {"several songs", reply("stopping", std::nullopt, {"A", "B", "C"}), "Stopping once 3 songs finish. No other songs will start."},
        {"several songs latched", reply("success", latched, {"A", "B"}),
         "Stopping once 2 songs finish. Nothing else starts until you press “Prepare my library for mashups”."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stopProcessingMessage(c.reply), c.text);
    }
}

TEST(StopProcessingMessage, ARefusalIsLoggedWithItsCodeAndReason)
{
    // Has to exist before the messages are made, so that it captures what they log.
    AppLogCapture log;
    // The resume rule and the finishing song are set on purpose: a refusal must ignore both in its
    // text.
    StopProcessingReply notHere = reply("refused", QStringLiteral("explicit_start"), {"A"});
    notHere.code = QStringLiteral("no_local_processing");
    notHere.reason = QStringLiteral("remote engine");
    EXPECT_EQ(stopProcessingMessage(notHere), "Preparing can't be stopped from here.");
    EXPECT_EQ(stopProcessingMessage(reply("error")), "Couldn't stop preparing songs.");
    EXPECT_TRUE(log.contains(QStringLiteral("[processing] stop_catalog_processing refused: code=no_local_processing remote engine")))
        << log.lines().join(u'\n').toStdString();
}

}  // namespace
