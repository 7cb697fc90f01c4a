/*
 * Drives the library scan store with JSON as the engine would send it and checks the state it ends
 * up in. Progress events, scan replies, status polls and capability reports all feed one state, so
 * much of the checking is about precedence: which scan id is followed, which stage may replace
 * which, and when a source is ignored. Signal spies count publications, because a report that
 * brings nothing new must not notify. Parameterized tables cover the wording and number variants,
 * and a closing run feeds in randomly damaged messages.
 */
#include "state/scan_library_store.h"

#include "models/onboarding/library_resume_report.h"
#include "models/onboarding/library_resume_state.h"
#include "models/onboarding/systemic_failure_kind.h"
#include "utils/json_document.h"
#include "support/app_log_capture.h"
#include "support/engine_frame_of.h"

#include <QRandomGenerator>
#include <QSignalSpy>

#include <simdjson.h>

#include <limits>

#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace {

using TestSupport::engineFrameOf;

// The temporary frame lives until the end of this full expression, so the decoding is finished
// before the frame goes away.
ScanStatusReply statusOf(const std::string& json) { return ScanStatusReply::fromJson(engineFrameOf(json).object()); }

class ScanLibraryStoreTest : public ::testing::Test {
protected:
    // Decoded as the library progress feed decodes it: an event without an id or stage never reaches the store.
    void event(const std::string& json)
    {
        const EngineFrame frame = engineFrameOf(json);
        if (const std::optional<ScanProgressEvent> decoded = ScanProgressEvent::fromJson(frame.object()))
            store.handleProgressEvent(*decoded);
    }
    void reply(const std::string& json) { store.recordReply(ScanReply::fromJson(engineFrameOf(json).object())); }

    // Declared before the store, so it is constructed first and destroyed last and can capture
    // what the store logs over its whole life. GoogleTest builds a fresh fixture for each test, so
    // neither log nor state carries over.
    AppLogCapture log;
    ScanLibraryStore store;
};

TEST_F(ScanLibraryStoreTest, FollowsOneScanAndLetsANewStartTakeOver)
{
    // Besides the index and total, a result_status of "matched" adds one to matchedSoFar, so the
    // count runs live before any summary arrives.
    event(R"({"progress_event_id":"p1","stage":"progress","index":2,"total":9,"file":"a.mp3","result_status":"matched"})");
    EXPECT_EQ(store.stage(), ScanStage::scanning) << "an idle store follows the first scan it hears of";
    EXPECT_EQ(store.progressEventId(), QStringLiteral("p1"));
    EXPECT_EQ(store.state().scanned, 2);
    EXPECT_EQ(store.state().matchedSoFar, 1);

    event(R"({"progress_event_id":"other","stage":"progress","index":7,"total":9})");
    EXPECT_EQ(store.state().scanned, 2) << "another scan's progress is dropped";
    event(R"({"progress_event_id":"p1","stage":"progress","index":3.9,"total":9})");
    EXPECT_EQ(store.state().scanned, 3) << "a real count is truncated";
    EXPECT_EQ(store.state().currentFile, QStringLiteral("a.mp3")) << "an absent file keeps the last one";

    // A started event is what lets a new id take over; the progress event with a foreign id above
    // was ignored. The takeover also restarts the counters, so scanned drops from 3 to 0.
    event(R"({"progress_event_id":"p2","stage":"started","total":40,"files_found":44,"directory":"/music","unsupported_files":4})");
    EXPECT_EQ(store.progressEventId(), QStringLiteral("p2"));
    EXPECT_EQ(store.state().total, 40);
    EXPECT_EQ(store.state().scanned, 0);
    EXPECT_EQ(store.state().filesFound, 44);
    EXPECT_EQ(store.state().directory, QStringLiteral("/music"));

    QSignalSpy changed(&store, &ScanLibraryStore::changed);
    // The first event has no id and the second has a number where text is required. Both fail to
    // decode, so the store is not called and the spy, attached after the earlier events, stays at
    // 0.
    event(R"({"stage":"progress"})");
    event(R"({"progress_event_id":7,"stage":"progress"})");
    EXPECT_EQ(changed.count(), 0) << "an event without a text id and stage is dropped";
}

TEST_F(ScanLibraryStoreTest, AfterCompletionOnlyEndingsAndBackfillApply)
{
    event(R"({"progress_event_id":"p1","stage":"started","total":10,"unsupported_files":2})");
    event(R"({"progress_event_id":"p1","stage":"completed","scanned":8,"matched":5,"localized":4,"onboarded_to_library":4})");
    ASSERT_EQ(store.stage(), ScanStage::completed);
    EXPECT_EQ(store.state().total, 8) << "the total becomes the scanned count";
    EXPECT_EQ(store.state().unsupportedFiles, 2) << "a completion without the key keeps the started count";

    // The id matches the followed scan, yet a late progress event must not reopen a finished one:
    // scanned stays 8, not 9.
    event(R"({"progress_event_id":"p1","stage":"progress","index":9,"total":10})");
    EXPECT_EQ(store.state().scanned, 8);
    EXPECT_EQ(store.stage(), ScanStage::completed);
    // Backfill counts are added to those of the completion rather than replacing them: localized
    // is 4 + 3 = 7 and onboarded is 4 + 2 = 6.
    event(R"({"progress_event_id":"p1","stage":"backfill_completed","failed":1,"localized":3,"onboarded_to_library":2})");
    EXPECT_EQ(store.state().localized, 7);
    EXPECT_EQ(store.state().onboarded, 6);
    EXPECT_TRUE(store.state().backfillDone);
}

TEST_F(ScanLibraryStoreTest, AfterAnErrorProgressMovesTheScanOnAgain)
{
    event(R"({"progress_event_id":"p1","stage":"error","code":"disk_full","message":"No space","needed_bytes":500})");
    ASSERT_EQ(store.stage(), ScanStage::error);
    EXPECT_EQ(store.state().errorMessage, QStringLiteral("No space"));
    EXPECT_EQ(store.state().diskNeededBytes, 500);
    // An error does not close the scan the way a completion does. A later event with the same id
    // puts it back into a running stage, here preparing, with index 1 becoming the prepared count.
    event(R"({"progress_event_id":"p1","stage":"localize_progress","index":1,"total":5,"clip_id":"Artist - Song"})");
    EXPECT_EQ(store.stage(), ScanStage::preparing);
    EXPECT_TRUE(store.scanRunning());
    EXPECT_EQ(store.state().prepared, 1);
    EXPECT_EQ(store.state().currentItem, QStringLiteral("Artist - Song"));
}

struct CompletionCase {
    const char* name;
    // A fragment of JSON members without braces; the test splices it into a completed event, so it
    // must not end in a comma.
    const char* counters;
    ScanStage stage;
};

class ScanCompletionStage : public ScanLibraryStoreTest, public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(ScanCompletionStage, IsCloudErrorOnlyWhenEveryLookupFailedAndNothingLanded)
{
    event(std::string(R"({"progress_event_id":"p1","stage":"completed",)") + GetParam().counters + "}");
    EXPECT_EQ(store.stage(), GetParam().stage);
}

// Three cloud errors with no match give cloudError. One match beside the same three errors is
// enough for completed, and so is a scan that found nothing, because it has no failed lookup to
// report.
INSTANTIATE_TEST_SUITE_P(Scans, ScanCompletionStage,
                         ::testing::Values(CompletionCase{"all_lookups_failed", R"("cloud_error":3)", ScanStage::cloudError},
                                           CompletionCase{"one_matched", R"("cloud_error":3,"matched":1)", ScanStage::completed},
                                           CompletionCase{"nothing_at_all", R"("scanned":0)", ScanStage::completed}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FailedReply {
    const char* name;
    const char* json;
    ScanStage stage;
    const char* message;
};

class ScanFailedReply : public ScanLibraryStoreTest, public ::testing::WithParamInterface<FailedReply> {};

// A rejected key or permission needs another remedy than a broken scan, so such failures get a
// stage of their own. Either way the message must reach the state.
TEST_P(ScanFailedReply, TellsConfigurationFailuresApart)
{
    reply(GetParam().json);
    EXPECT_EQ(store.stage(), GetParam().stage);
    EXPECT_EQ(store.state().errorMessage, QString::fromUtf8(GetParam().message));
}

// The status number in a message must stand alone: 403 between spaces is a configuration failure,
// while 4030 merely contains those digits and stays a plain error. The text may come under message
// or error_message. With neither, the store builds one from the status, and writes (missing) when
// there is no status.
INSTANTIATE_TEST_SUITE_P(
    Scans, ScanFailedReply,
    ::testing::Values(
        FailedReply{"unauthorized_code", R"({"status":"error","code":"cloud_unauthorized","message":"nope"})", ScanStage::configError, "nope"},
        FailedReply{"status_403_in_message", R"({"status":"error","message":"lookup said 403 here"})", ScanStage::configError,
                    "lookup said 403 here"},
        FailedReply{"longer_number", R"({"status":"error","error_message":"error 4030 at step"})", ScanStage::error,
                    "error 4030 at step"},
        FailedReply{"nothing_said", R"({})", ScanStage::error, "scan returned status=(missing)"},
        FailedReply{"odd_status", R"({"status":"busy"})", ScanStage::error, "scan returned status=busy"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScanLibraryStoreTest, AStartedReplyFollowsItsScanAndASuccessAppliesItsSummary)
{
    // The store shows scanning before any id is known; the started reply then supplies the id by
    // which later events are matched.
    store.startScan();
    EXPECT_EQ(store.stage(), ScanStage::scanning);
    reply(R"({"status":"started","progress_event_id":"p9"})");
    EXPECT_EQ(store.progressEventId(), QStringLiteral("p9"));

    reply(R"({"status":"success","scanned":3,"matched":2,"unsupported_by_ext":{".wma":1,".aac":2},
              "localize_errors":[{"file":"x.mp3","error":"bad","fault":"decode"},"skipped"],"analyze_errors":[{"clip_id":"A - B"}]})");
    EXPECT_EQ(store.stage(), ScanStage::completed);
    // The extensions come out sorted although .wma is first in the reply, and their counts are not
    // part of this list.
    EXPECT_EQ(store.state().unsupportedExts, (QStringList{QStringLiteral(".aac"), QStringLiteral(".wma")}));
    // The bare string "skipped" is not an object and yields no failure, so one localize error and
    // one analyze error remain. Analyze errors come first in the list, and a missing error text is
    // shown as a question mark.
    ASSERT_EQ(store.state().fileFailures.size(), 2);
    EXPECT_EQ(store.state().fileFailures[0].item, QStringLiteral("A - B"));
    EXPECT_EQ(store.state().fileFailures[0].error, QStringLiteral("?"));
    EXPECT_EQ(store.state().fileFailures[1].fault, QStringLiteral("decode"));
}

TEST_F(ScanLibraryStoreTest, LiveFailuresStopAtAHundredButLocalizeErrorsDoNot)
{
    event(R"({"progress_event_id":"p1","stage":"started"})");
    // Runs one past the limit, so the last event must leave the list as it is.
    for (int song = 0; song < ScanLibraryStore::kMaxLiveFailures + 1; ++song)
        event(R"({"progress_event_id":"p1","stage":"localize_progress","result_status":"error","error_message":"broken","file":"f.mp3"})");
    EXPECT_EQ(store.state().fileFailures.size(), ScanLibraryStore::kMaxLiveFailures);
    // No event named a kind of failure, so the store falls back to this word instead of leaving
    // the kind empty.
    EXPECT_EQ(store.state().prepareFailureKind, QStringLiteral("unknown"));
    // A localize_error is still appended once the limit is reached. It names neither a file nor a
    // clip, so the item falls back to the word localize.
    event(R"({"progress_event_id":"p1","stage":"localize_error","error_message":"disk"})");
    EXPECT_EQ(store.state().fileFailures.size(), ScanLibraryStore::kMaxLiveFailures + 1);
    EXPECT_EQ(store.state().fileFailures.last().item, QStringLiteral("localize"));
}

TEST_F(ScanLibraryStoreTest, UnknownStagesAreKeptOnceAndAtMostFive)
{
    // Seven events carry six different names. The second "a" is a duplicate, "b" to "e" fill the
    // list to five, and "f" finds it full, so the log is where it can still be seen.
    for (const char* stage : {"a", "a", "b", "c", "d", "e", "f"})
        event(std::string(R"({"progress_event_id":"p1","stage":")") + stage + "\"}");
    EXPECT_EQ(store.state().unknownStages,
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")}));
    EXPECT_TRUE(log.contains(QStringLiteral("scan_progress: unrecognised stage \"f\" — not rendered")));
}

TEST_F(ScanLibraryStoreTest, ResetForgetsTheScanAndPublishesANewSnapshot)
{
    event(R"({"progress_event_id":"p1","stage":"completed","scanned":5,"matched":5})");
    const ScanLibraryStore::Snapshot before = store.progress().value();
    // This watches the snapshot notifier, not the store's own signal, and is attached after the
    // completion, so the one expected emission belongs to reset.
    QSignalSpy snapshots(&store.progress(), &ChangeNotifier::changed);
    store.reset();
    EXPECT_EQ(store.stage(), ScanStage::idle);
    EXPECT_EQ(store.state().scanned, 0);
    EXPECT_FALSE(store.progressEventId().has_value());
    EXPECT_NE(store.progress().value(), before);
    EXPECT_EQ(snapshots.count(), 1);
}

TEST_F(ScanLibraryStoreTest, ATransportErrorIsAPlainErrorWithItsCode)
{
    // The text holds 401 and the code says unauthorized, but this path does not look for
    // configuration failures as the reply path does. The code is kept as given.
    store.recordError(QStringLiteral("transport: 401 Unauthorized"), QStringLiteral("unauthorized"));
    EXPECT_EQ(store.stage(), ScanStage::error) << "a recorded error is never a configuration failure";
    EXPECT_EQ(store.state().code, QStringLiteral("unauthorized"));
}

struct ResumeCase {
    const char* name;
    const char* reply;
    // Absent means that the reply says nothing about a resume. That differs from a state that is
    // present and not pending, which is a definite answer.
    std::optional<LibraryResumeState> resume;
    const char* warning;  // "" for none
};

class ScanResumeReport : public ScanLibraryStoreTest, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(ScanResumeReport, ReadsCountsFlagsAndUncountableValues)
{
    const ResumeCase& row = GetParam();
    EXPECT_EQ(libraryResumeOf(engineFrameOf(row.reply).object()), row.resume);
    // A row with an empty warning demands more than silence about one text: no line containing the
    // resume prefix may be logged. The captured lines are attached to a failure to show what was.
    if (*row.warning)
        EXPECT_TRUE(log.contains(QString::fromUtf8(row.warning))) << log.lines().join(QLatin1Char('\n')).toStdString();
    else
        EXPECT_FALSE(log.contains(QStringLiteral("resume:"))) << log.lines().join(QLatin1Char('\n')).toStdString();
}

// The default state has nothing pending, no count and no folder. The count_zero and flag_false
// rows send a folder and must still equal it, so a folder is dropped when nothing is pending.
const LibraryResumeState kNotPending{};
const QString kMusic = QStringLiteral("/music");

// Both spellings are covered: a nested resume object and flat library_resume_ keys. A count of 4
// means pending with 4 left, 0 means not pending, and true means pending with no count and no
// warning. Text, a fraction or null cannot be counted, so they read as pending with an unknown
// count and log a warning; hiding a resume that may exist would be worse than showing it without a
// number. A folder alone also counts as pending, unless it is empty.
INSTANTIATE_TEST_SUITE_P(
    Scans, ScanResumeReport,
    ::testing::Values(
        ResumeCase{"count_and_folder", R"({"resume":{"pending":4,"directory":"/music"}})", LibraryResumeState{true, 4, kMusic}, ""},
        ResumeCase{"count_zero", R"({"resume":{"pending":0,"directory":"/music"}})", kNotPending, ""},
        ResumeCase{"flag_true", R"({"resume":{"pending":true}})", LibraryResumeState{true, std::nullopt, std::nullopt}, ""},
        ResumeCase{"flag_false", R"({"resume":{"pending":false,"directory":"/music"}})", kNotPending, ""},
        ResumeCase{"remaining_without_pending", R"({"resume":{"remaining":2}})", LibraryResumeState{true, 2, std::nullopt}, ""},
        ResumeCase{"empty_folder_is_none", R"({"resume":{"pending":1,"directory":""}})", LibraryResumeState{true, 1, std::nullopt}, ""},
        ResumeCase{"pending_as_text", R"({"resume":{"pending":"3"}})", LibraryResumeState{true, std::nullopt, std::nullopt},
                   "resume: get_scan_status.resume reported a pending resume with an uncountable pending value (3) — rendering \"unknown\""},
        ResumeCase{"pending_as_real", R"({"resume":{"pending":2.5,"directory":"/music"}})", LibraryResumeState{true, std::nullopt, kMusic},
                   "uncountable pending value (2.5)"},
        ResumeCase{"pending_null", R"({"resume":{"pending":null}})", LibraryResumeState{true, std::nullopt, std::nullopt},
                   "uncountable pending value (null)"},
        ResumeCase{"empty_report", R"({"resume":{}})", kNotPending, ""},
        ResumeCase{"report_null", R"({"status":"success","resume":null})", kNotPending, ""},
        ResumeCase{"report_of_another_type", R"({"resume":[1]})", LibraryResumeState{true, std::nullopt, std::nullopt},
                   "resume: get_scan_status sent a `resume` of an unexpected type (array) — treated as UNKNOWN"},
        ResumeCase{"says_nothing", R"({"status":"success","running":false})", std::nullopt, ""},
        ResumeCase{"capabilities_count", R"({"library_resume_pending":3,"library_resume_directory":"/music"})",
                   LibraryResumeState{true, 3, kMusic}, ""},
        ResumeCase{"capabilities_flag_false", R"({"library_resume_pending":false})", kNotPending, ""},
        ResumeCase{"capabilities_folder_only", R"({"library_resume_directory":"/music"})", LibraryResumeState{true, std::nullopt, kMusic},
                   "resume: get_engine_capabilities reported a pending resume with an uncountable pending value (null)"},
        ResumeCase{"capabilities_empty_folder_only", R"({"library_resume_directory":""})", kNotPending, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Selects the call a row makes. The two status forms use the same method and differ in its second
// argument, which lets an idle store show a finished summary.
enum class Record { status, statusShowingSummary, capabilities };

struct RecordCase {
    const char* name;
    std::vector<const char*> events;  // progress events before the record
    Record record;
    const char* reply;
    // How many times changed is emitted by the record itself; the preceding events are not
    // counted.
    int publications;
    ScanStage stage;
    // The defaults from here on let a row leave out what it expects to stay untouched.
    LibraryResumeState resume = {};
    qint64 prepared = 0;
    qsizetype failures = 0;
};

class ScanStatusRecord : public ScanLibraryStoreTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(ScanStatusRecord, PublishesOnlyWhatChanged)
{
    const RecordCase& row = GetParam();
    for (const char* json : row.events)
        event(json);
    // Attached after the preparing events, so that their own notifications do not enter the count.
    QSignalSpy changed(&store, &ScanLibraryStore::changed);
    const EngineFrame reply = engineFrameOf(row.reply);
    if (row.record == Record::capabilities)
        store.recordEngineCapabilities(libraryResumeOf(reply.object()));
    else
        store.recordScanStatus(ScanStatusReply::fromJson(reply.object()), row.record == Record::statusShowingSummary);
    EXPECT_EQ(changed.count(), row.publications);
    EXPECT_EQ(store.stage(), row.stage);
    EXPECT_EQ(store.state().resume, row.resume);
    EXPECT_EQ(store.state().prepared, row.prepared);
    EXPECT_EQ(store.state().fileFailures.size(), row.failures);
}

constexpr const char* kCompleted = R"({"progress_event_id":"p1","stage":"completed","scanned":5,"matched":5})";
constexpr const char* kFailed = R"({"progress_event_id":"p1","stage":"error","message":"boom"})";
// Four of ten songs are prepared and six remain, so a running status leads to the preparing stage
// with prepared at 4.
constexpr const char* kPrepareLeft =
    R"({"status":"success","running":true,"prepare":{"prepare_total":10,"prepare_done":4,"prepare_remaining":6}})";

// A reply without success is ignored whole, even its resume. Going from idle to running publishes
// once, and songs left to prepare add a second publication. A running status does not lift a
// failed scan out of error, and a summary adds no failures to it. A completed scan does take a
// later summary: it can add file failures, or turn the stage to error when the summary itself says
// so. An idle store takes a summary only when asked to show it.
INSTANTIATE_TEST_SUITE_P(
    Scans, ScanStatusRecord,
    ::testing::Values(
        RecordCase{"status_not_success", {}, Record::status, R"({"status":"error","running":true,"resume":{"pending":3}})", 0,
                   ScanStage::idle},
        RecordCase{"same_resume", {}, Record::status, R"({"status":"success","resume":{"pending":false}})", 0, ScanStage::idle},
        RecordCase{"new_resume", {}, Record::status, R"({"status":"success","resume":{"pending":3,"directory":"/music"}})", 1,
                   ScanStage::idle, LibraryResumeState{true, 3, kMusic}},
        RecordCase{"running_from_idle", {}, Record::status, R"({"status":"success","running":true})", 1, ScanStage::scanning},
        RecordCase{"running_with_songs_left", {}, Record::status, kPrepareLeft, 2, ScanStage::preparing, {}, 4},
        RecordCase{"running_with_no_songs_left", {}, Record::status,
                   R"({"status":"success","running":true,"prepare":{"prepare_total":10,"prepare_done":10,"prepare_remaining":0}})", 1,
                   ScanStage::scanning},
        RecordCase{"running_after_a_failure", {kFailed}, Record::status, kPrepareLeft, 0, ScanStage::error},
        RecordCase{"idle_summary_not_shown", {}, Record::status,
                   R"({"status":"success","summary":{"scanned":5,"matched":5,"localize_errors":[{"file":"x.mp3","error":"bad"}]}})", 0,
                   ScanStage::idle},
        RecordCase{"idle_summary_shown", {}, Record::statusShowingSummary,
                   R"({"status":"success","summary":{"scanned":5,"matched":5,"localize_errors":[{"file":"x.mp3","error":"bad"}]}})", 1,
                   ScanStage::completed, {}, 0, 1},
        RecordCase{"finished_summary", {kCompleted}, Record::status,
                   R"({"status":"success","running":false,"summary":{"localize_errors":[{"file":"x.mp3","error":"bad"}]}})", 1,
                   ScanStage::completed, {}, 0, 1},
        RecordCase{"running_summary_of_a_finished_scan", {kCompleted}, Record::status,
                   R"({"status":"success","running":true,"summary":{"status":"error","message":"late"}})", 1, ScanStage::error},
        RecordCase{"failed_scan_summary", {kFailed}, Record::status,
                   R"({"status":"success","summary":{"localize_errors":[{"file":"x.mp3","error":"bad"}]}})", 0, ScanStage::error},
        RecordCase{"capabilities_new_resume", {}, Record::capabilities, R"({"library_resume_pending":2})", 1, ScanStage::idle,
                   LibraryResumeState{true, 2, std::nullopt}},
        RecordCase{"capabilities_same_resume", {}, Record::capabilities, R"({"library_resume_pending":0})", 0, ScanStage::idle},
        RecordCase{"capabilities_silent", {kCompleted}, Record::capabilities, R"({"needs_library_onboarding":false})", 0,
                   ScanStage::completed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScanLibraryStoreTest, AStatusReplyFollowsARunningScanAndAFinishedOnesIdOnlyWhenNoneIsFollowed)
{
    store.recordScanStatus(statusOf(R"({"status":"success","running":true,"progress_event_id":"p7"})"));
    EXPECT_EQ(store.progressEventId(), QStringLiteral("p7"));
    // Reset forgets p7. Without it the finished scan's id p8 would not be adopted, since a
    // finished scan's id is taken only when none is followed.
    store.reset();
    store.recordScanStatus(statusOf(R"({"status":"success","progress_event_id":"p8","summary":{"scanned":2}})"), true);
    EXPECT_EQ(store.progressEventId(), QStringLiteral("p8"));
    store.recordScanStatus(statusOf(R"({"status":"success","progress_event_id":"p9","summary":{"scanned":2}})"));
    EXPECT_EQ(store.progressEventId(), QStringLiteral("p8")) << "a followed scan is kept";
}

}  // namespace

namespace {

struct CountCase {
    const char* name;
    // Kept as text and spliced in unquoted, so the decoder sees the exact number token, with no
    // C++ conversion before it.
    const char* neededBytes;
    std::optional<qint64> read;  // none: the earlier value is kept
};

class ScanCountReading : public ScanLibraryStoreTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(ScanCountReading, NeverWrapsOrCastsOutOfRange)
{
    // A first error sets 500, so that an unreadable second value can be told apart: it must leave
    // 500 standing, not give 0.
    event(R"({"progress_event_id":"p1","stage":"error","code":"disk_full","message":"No space","needed_bytes":500})");
    ASSERT_EQ(store.state().diskNeededBytes, 500);
    event(std::string(R"({"progress_event_id":"p1","stage":"error","code":"disk_full","message":"No space","needed_bytes":)")
          + GetParam().neededBytes + "}");
    EXPECT_EQ(store.state().diskNeededBytes, GetParam().read.value_or(500));
}

// 6000000000 does not fit in 32 bits, so it shows that the count stays 64 bits wide. A real loses
// its fraction, 2.9 giving 2. 1e300 lies outside the range and counts as absent, while an unsigned
// integer above the signed maximum is held at that maximum instead of turning negative.
INSTANTIATE_TEST_SUITE_P(Counts, ScanCountReading,
                         ::testing::Values(CountCase{"six_gigabytes_stay_whole", "6000000000", 6000000000},
                                           CountCase{"real_truncated", "2.9", 2},
                                           CountCase{"real_beyond_range_is_absent", "1e300", std::nullopt},
                                           CountCase{"unsigned_beyond_range_is_the_maximum", "18446744073709551615",
                                                     std::numeric_limits<qint64>::max()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LibraryResumeStateTest, SaysUnknownWithoutACountAndTellsFoldersApart)
{
    const LibraryResumeState pending{true, std::nullopt, std::nullopt};
    EXPECT_EQ(pending.remainingLabel(), QStringLiteral("unknown"));
    EXPECT_EQ(pending.toString(), QStringLiteral("LibraryResumeState(pending: true, remaining: unknown, directory: null)"));
    const LibraryResumeState here{true, 3, QStringLiteral("/music")};
    // Differs from the other state in the folder alone, so the comparison must include it.
    const LibraryResumeState there{true, 3, QStringLiteral("/other")};
    EXPECT_NE(here, there);
    EXPECT_EQ(here.toString(), QStringLiteral("LibraryResumeState(pending: true, remaining: 3, directory: /music)"));
    EXPECT_EQ(systemicFailureKindText(SystemicFailureKind::cloudDelivery), QStringLiteral("SystemicFailureKind.cloudDelivery"));
}

// Damages valid messages a character at a time and feeds whatever still parses to one store. State
// carries over between rounds, so the messages meet it in different stages.
TEST_F(ScanLibraryStoreTest, MangledEventsAndStatusRepliesAreReadWithoutHarm)
{
    const std::string samples[] = {
        R"({"progress_event_id":"p1","stage":"started","total":50000,"directory":"/music"})",
        R"({"progress_event_id":"p1","stage":"localize_progress","index":7,"total":5e4,"clip_id":"A - B","failures":[{"path":"x","error":"y"}]})",
        R"({"progress_event_id":"p1","stage":"completed","summary":{"scanned":2,"matched":1.5,"failed":18446744073709551615}})",
        R"({"status":"success","running":true,"progress_event_id":"p7","summary":{"scanned":-1e308}})",
    };
    const std::string alphabet = "{}[]\":,0123456789.e-+ntrufalsx";
    // The fixed seed repeats the same sequence on each run, so a failing text can be reproduced.
    QRandomGenerator random(5);
    for (int round = 0; round < 3000; ++round) {
        std::string text = samples[random.bounded(4)];
        // One to four characters are overwritten in place, so the length is constant. The number
        // of edits is drawn once, in the loop's initializer, and two edits may hit the same
        // position.
        for (int i = 0, edits = 1 + int(random.bounded(4)); i < edits; ++i)
            text[random.bounded(quint32(text.size()))] = alphabet[random.bounded(quint32(alphabet.size()))];
        const JsonDocument document = JsonDocument::parse(text);
        simdjson::dom::object object;
        // The get call returns an error code that is nonzero on failure, so this skips text that
        // does not parse or whose root is not an object. The root is read only after ok, and the
        // document must outlive the object that points into it.
        if (!document.ok() || document.root().get_object().get(object))
            continue;
        // The same object is read as an event and then as a status reply, whichever it was made
        // from, so each decoder also meets the other's shape.
        if (const std::optional<ScanProgressEvent> decoded = ScanProgressEvent::fromJson(object))
            store.handleProgressEvent(*decoded);
        store.recordScanStatus(ScanStatusReply::fromJson(object));
        // An absent value counts as 0 and passes; what must not appear is a negative number of
        // bytes, such as a wrapped one.
        EXPECT_GE(store.state().diskNeededBytes.value_or(0), 0) << text;
    }
}

}  // namespace
