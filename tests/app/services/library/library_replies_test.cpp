/*
 * Tests how raw engine replies are decoded into typed results. JSON text is turned into an engine
 * frame, handed to one of the reply readers, and the result is checked either as a value or as a
 * failure with its sentence, log text and details. Two tables cover refused replies and badly
 * typed transcription outcomes, and single tests cover the values that are read. Readers differ in
 * strictness: some skip an entry of the wrong type, others reject the whole reply.
 */
#include "services/library/library_replies.h"

#include "services/library/transcribe_outcome_of.h"
#include "support/engine_frame_of.h"
#include "support/parsed_json.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using TestSupport::engineFrameOf;

// A refused reply: the sentence the service read (empty for none), the text
// it logs and the details behind the failure notice.
struct Refusal {
    const char* name;
    // Takes just the failure, so that readers with different result types fit in one table.
    std::function<EngineFailure(const EngineFrame&)> read;
    std::string reply;
    const char* sentence;
    const char* detail;
    const char* details;
};

class LibraryRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(LibraryRefusals, CarryWhatTheEngineSaid)
{
    const Refusal& row = GetParam();
    // The frame is built from the row's text and read at once; nothing is sent over a connection.
    const EngineFailure failure = row.read(engineFrameOf(row.reply));
    EXPECT_TRUE(failure.isRefusal());
    EXPECT_EQ(failure.sentence().value_or(QString()), QString::fromUtf8(row.sentence));
    EXPECT_EQ(failure.detail(), QString::fromUtf8(row.detail));
    EXPECT_EQ(failure.details(), QString::fromUtf8(row.details));
}

// Wraps a reader so that only its error is left. The error is taken without looking at ok(), so a
// row may only hold a reply that its reader refuses.
template <typename T>
std::function<EngineFailure(const EngineFrame&)> failureOf(EngineResult<T> (*read)(const EngineFrame&))
{
    return [read](const EngineFrame& reply) { return read(reply).error(); };
}

// Text is trimmed: "  locked  " becomes "locked" in all three outputs. When a curation reply has
// only a status, the sentence quotes it and the log text is "refused"; when it has only a code,
// there is no sentence and the code is logged. The lyrics and process-now readers give no
// sentence, just the reason, and lyrics fall back to the status when no reason came. The details
// put the code before the status and the status before the texts, one per line.
INSTANTIATE_TEST_SUITE_P(
    Replies, LibraryRefusals,
    ::testing::Values(
        Refusal{"curation_says_the_message", failureOf(LibraryReplies::curationWritten),
                R"({"status":"error","message":"  locked  "})", "locked", "locked", "status: error\nlocked"},
        Refusal{"curation_names_the_status", failureOf(LibraryReplies::curationWritten), R"({"status":" ignored "})",
                "the host replied \"ignored\"", "refused", "status: ignored"},
        Refusal{"curation_without_a_word", failureOf(LibraryReplies::curationWritten), R"({"code":"x"})", "", "x", "code: x"},
        Refusal{"posture_write_reads_the_code", failureOf(LibraryReplies::postureWritten),
                R"({"status":"error","code":"locked"})", "locked", "locked", "code: locked\nstatus: error"},
        Refusal{"posture_write_without_a_word", failureOf(LibraryReplies::postureWritten), R"({"status":"error"})",
                "(no message)", "refused", "status: error"},
        Refusal{"posture_read_refused", failureOf(LibraryReplies::processingPosture),
                R"({"status":"error","message":"busy"})", "the host refused the posture read: busy",
                "PostureWireException: the host refused the posture read: busy", "status: error\nbusy"},
        Refusal{"lyrics_details_read_error_message", failureOf(LibraryReplies::transcribeReply),
                R"({"status":"error","error_message":"no audio","detail":"decoder"})", "", "no audio",
                "status: error\nno audio\ndecoder"},
        Refusal{"lyrics_reason_falls_back_to_the_status", failureOf(LibraryReplies::transcribeReply), R"({"status":"busy"})",
                "", "busy", "status: busy"},
        Refusal{"process_now_refused_gives_its_reason", failureOf(LibraryReplies::processNowStarted),
                R"({"status":"refused","reason":"cpu only"})", "", "cpu only", "status: refused\ncpu only"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LibraryReplyDecode, AStartedPreparationListsTheSongsByTheirTextEntries)
{
    // The 3 in already_running is no text and is skipped without failing the reply. An empty list
    // and a worklist size of 0 are valid values and still make a successful start.
    const EngineResult<ProcessNowStarted> started = LibraryReplies::processNowStarted(
        engineFrameOf(R"({"status":"started","already_running":["a",3],"accepted":[],"worklist_size":0})"));
    ASSERT_TRUE(started.ok());
    EXPECT_EQ(started->alreadyRunning, QStringList{QStringLiteral("a")});
    EXPECT_TRUE(started->accepted.isEmpty());
    EXPECT_EQ(started->worklistSize, 0);
}

TEST(LibraryReplyDecode, OnlineRowsKeepTheirTextsAndTheirMeasures)
{
    // Three entries give two rows, because the bare 7 is not an object. The size is written as a
    // real, 2.5e6, and has to come out as the whole number 2500000.
    const EngineResult<QList<CloudReanalysisRow>> rows = LibraryReplies::cloudReanalysisRows(engineFrameOf(R"({
        "status":"success",
        "clips":[7,{"clip_id":"a","status":"failed","code":5,"reason":"quota","eligible":true,"upload_bytes":2.5e6,
                    "unmeasured":["bpm",1]},{"clip_id":"b"}]})"));
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows->size(), 2);
    const CloudReanalysisRow& row = rows->at(0);
    EXPECT_EQ(row.clipId, QStringLiteral("a"));
    EXPECT_EQ(row.status, QStringLiteral("failed"));
    EXPECT_FALSE(row.code.has_value()) << "a code that is no text is none";
    // The code 5 is not lost: the typed field stays empty, but its text form is kept beside it.
    EXPECT_EQ(row.codeText, QStringLiteral("5"));
    EXPECT_EQ(row.reasonText, QStringLiteral("quota"));
    EXPECT_TRUE(row.eligible);
    EXPECT_EQ(row.uploadBytes, 2'500'000);
    // Here the number 1 is turned into the text "1", whereas the list of running songs above skips
    // its number.
    EXPECT_EQ(row.unmeasured, (QStringList{QStringLiteral("bpm"), QStringLiteral("1")}));
    // Clip "b" carries nothing but its id. Its missing measures have to stay unset, since 0 bytes
    // or an empty list would claim that something had been measured.
    EXPECT_FALSE(rows->at(1).uploadBytes.has_value());
    EXPECT_FALSE(rows->at(1).unmeasured.has_value());
}

TEST(LibraryReplyDecode, ALyricRebuildIsDoneAtOnceOrStartedUnderItsProgressId)
{
    const EngineResult<TranscribeReply> done
        = LibraryReplies::transcribeReply(engineFrameOf(R"({"status":"success","n_lines":12,"detected_language":"de"})"));
    ASSERT_TRUE(done.ok());
    EXPECT_EQ(done->kind, TranscribeReply::Kind::completed);
    // The outcome is tested for presence first, and && stops there if it is missing, so ok() is
    // never called on an empty optional.
    ASSERT_TRUE(done->outcome.has_value() && done->outcome->ok());
    EXPECT_EQ(done->outcome->value().nLines, 12);
    EXPECT_EQ(done->outcome->value().detectedLanguage, QStringLiteral("de"));

    // A rebuild that is still computing has no lines or language to show yet; what the caller gets
    // is the id under which its progress is reported.
    const EngineResult<TranscribeReply> started
        = LibraryReplies::transcribeReply(engineFrameOf(R"({"status":"computing","progress_event_id":"p1"})"));
    ASSERT_TRUE(started.ok());
    EXPECT_EQ(started->kind, TranscribeReply::Kind::computing);
    EXPECT_EQ(started->progressEventId, QStringLiteral("p1"));
}

struct BadOutcome {
    const char* name;
    const char* json;
    const char* error;
};

class TranscribeOutcomeRejects : public ::testing::TestWithParam<BadOutcome> {};

TEST_P(TranscribeOutcomeRejects, NameTheFieldAndWhatCame)
{
    // The parsed document is kept in a named local so that it is still alive while its object is
    // read.
    const TestSupport::ParsedJson outcome(GetParam().json);
    const TranscribeOutcome read = transcribeOutcomeOf(outcome.object());
    // A wrong type comes back as an outcome that is not ok and carries a text; the test expects no
    // exception.
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), QString::fromUtf8(GetParam().error));
}

// Every message names the field, the type it should have and the type that came. The second row
// gives a valid path so that the language is the field at fault, and the third gives no path at
// all, yet the error is about cache_hit.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, TranscribeOutcomeRejects,
    ::testing::Values(BadOutcome{"path_is_a_number", R"({"transcript_path":3})", "transcript_path is not text (got integer)"},
                      BadOutcome{"language_is_a_list", R"({"transcript_path":"a","detected_language":[]})",
                                 "detected_language is not text (got array)"},
                      BadOutcome{"cache_hit_is_text", R"({"cache_hit":"yes"})", "cache_hit is not a flag (got string)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST(LibraryReplyDecode, AStopAnswerKeepsItsTextsAndFallsBackToErrorAndMessage)
{
    struct Case {
        const char* name;
        std::string reply;
        StopProcessingReply expected;
    };
    // The expected values stand in the order status, resumes, finishing, code, reason. Of
    // ["A",2,null,"B"] only A and B remain, and a null list reads as an empty one. When a reply
    // has both code and error, the code is taken, and reason is likewise taken before message;
    // error and message are used when the other two are absent.
    const Case cases[] = {
        {"finishing keeps its text entries", R"({"status":"success","resumes":"explicit_start","finishing":["A",2,null,"B"]})",
         {"success", QStringLiteral("explicit_start"), {QStringLiteral("A"), QStringLiteral("B")}, std::nullopt, std::nullopt}},
        {"no list is none finishing", R"({"status":"idle","finishing":null})",
         {"idle", std::nullopt, {}, std::nullopt, std::nullopt}},
        {"code and reason win", R"({"status":"refused","code":"c","error":"e","reason":"r","message":"m"})",
         {"refused", std::nullopt, {}, QStringLiteral("c"), QStringLiteral("r")}},
        {"error and message stand in", R"({"status":"error","error":"no_local_processing","message":"m"})",
         {"error", std::nullopt, {}, QStringLiteral("no_local_processing"), QStringLiteral("m")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EngineResult<StopProcessingReply> reply = LibraryReplies::stopProcessingReply(engineFrameOf(c.reply));
        // Even "refused" and "error" are successful reads here: the status is handed on as data
        // and not turned into a failure as in the refusal table.
        ASSERT_TRUE(reply.ok()) << reply.error().detail().toStdString();
        EXPECT_EQ(*reply, c.expected);
    }
}

TEST(LibraryReplyDecode, AStopAnswerOfTheWrongShapeNamesItsField)
{
    struct Case {
        const char* name;
        std::string reply;
        const char* field;
    };
    // A null list was accepted above, but the text "A" in its place is an error. A numeric code
    // fails the whole reply here, while an online row with the code 5 is still read.
    const Case cases[] = {
        {"no status", R"({"resumes":"explicit_start"})", "status"},
        {"finishing is no list", R"({"status":"success","finishing":"A"})", "finishing"},
        {"code is no text", R"({"status":"refused","code":7})", "code"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EngineResult<StopProcessingReply> reply = LibraryReplies::stopProcessingReply(engineFrameOf(c.reply));
        ASSERT_FALSE(reply.ok());
        // An unreadable reply has its own code, which keeps it apart from a reply in which the
        // engine refused.
        EXPECT_EQ(reply.error().code(), EngineFailure::Code::malformed);
        // Only the start of the text is fixed: the field name has to follow the prefix directly,
        // and the wording after it is left open.
        EXPECT_TRUE(reply.error().detail().startsWith(QStringLiteral("unreadable reply: ") + QString::fromUtf8(c.field)))
            << reply.error().detail().toStdString();
    }
}

}  // namespace
