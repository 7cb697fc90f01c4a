/*
 * Runs the log sync on a virtual clock and checks how it splits session records into numbered
 * batches, when it flushes and what it does after a failure. One fixture puts the real uploader
 * and a loopback server behind the sync; the other writes the session file by hand and
 * acknowledges requests itself. Both keep a copy of what the sync hands over in `sent`, so a test
 * can compare the requests with the posts that reached the server or with the bytes in the file. A
 * flush runs asynchronously, so tests wait for isFlushing() to turn false before they look at the
 * results.
 */
#include "services/app_log/app_log_sync.h"

#include "platform/virtual_clock.h"
#include "services/app_log/app_log_direct_uploader.h"
#include "services/app_log/app_log_sink.h"
#include "support/app_log_capture.h"
#include "support/debug_console_capture.h"
#include "support/gzip_inflate.h"
#include "support/json_lines.h"
#include "support/loopback_http_server.h"
#include "support/memory_preference_store.h"
#include "support/task_runner.h"
#include "support/account_store_rig.h"
#include "utils/app_log.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include <QCoroTask>

namespace {

std::vector<qint64> seqsOf(const std::vector<OrderedJson>& requests)
{
    std::vector<qint64> seqs;
    for (const OrderedJson& request : requests)
        seqs.push_back(request["seq"].get<qint64>());
    return seqs;
}

std::vector<std::size_t> recordCountsOf(const std::vector<OrderedJson>& requests)
{
    std::vector<std::size_t> counts;
    for (const OrderedJson& request : requests)
        counts.push_back(request["records"].size());
    return counts;
}

std::vector<std::string> summariesOf(const OrderedJson& request)
{
    std::vector<std::string> summaries;
    for (const OrderedJson& record : request["records"])
        summaries.push_back(record["summary"].get<std::string>());
    return summaries;
}

// The sync in front of the real uploader and a loopback log service, over a
// session log in a temporary folder. Every request the sync hands to the
// uploader is kept in `sent`.
class AppLogSyncUploadTest : public ::testing::Test {
protected:
    // The body runs after the members below are built, so the account is loaded once the uploader
    // and the sync already exist.
    AppLogSyncUploadTest() { account.load(); }

    // A hidden application flushes at once; waits for the flush to end.
    void flushNow()
    {
        sync.didChangeAppLifecycleState(Qt::ApplicationHidden);
        // ASSERT_TRUE returns from this helper only. After a timeout the test body goes on, and
        // its own checks on `sent` have to stop it.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !sync.isFlushing(); }));
    }
    // The records of the `index`-th post, parsed back from their JSON texts.
    [[nodiscard]] std::vector<std::string> postedSummaries(std::size_t index) const
    {
        // Two parses are needed: the unzipped body is JSON, and its records are strings that hold
        // JSON themselves. at() throws when there are fewer posts than `index` asks for.
        const OrderedJson body = OrderedJson::parse(TestSupport::gunzip(server.requests().at(index).body).toStdString());
        std::vector<std::string> summaries;
        for (const OrderedJson& text : body["batches"][0]["records"])
            summaries.push_back(OrderedJson::parse(text.get<std::string>())["summary"].get<std::string>());
        return summaries;
    }

    // Declaration order matters from here on: the uploader's initializer reads server.baseUrl()
    // and refers to the preferences and the clock, and the sync's send function uses `sent` and
    // the uploader. Destruction runs the other way, so the sync goes before what it calls.
    AppLogCapture log;
    LoopbackHttpServer server;
    MemoryPreferenceStore preferences;
    VirtualClock clock;
    TestSupport::AccountStoreRig account;
    AccountStore& accounts = account.store;
    AppLogDirectUploader uploader{server.baseUrl(),
                                  accountLogUploadAuthorizer(accounts),
                                  [] { return NetworkKind::unmetered; },
                                  [this](const QString& installClass) {
                                      // Without a signed-in user the sentinel id of the install
                                      // class stands in, so the uploader gets an account id in
                                      // either case.
                                      return std::optional(
                                          accounts.userId().value_or(AppLog::sentinelAccountIdFor(installClass)));
                                  },
                                  preferences,
                                  clock};
    std::vector<OrderedJson> sent;
    AppLogSync sync{[this](OrderedJson request) {
                        // The copy is taken before the move; the other way round `sent` would hold
                        // a moved-from value.
                        sent.push_back(request);
                        return uploader.send(std::move(request));
                    },
                    clock};
};

TEST_F(AppLogSyncUploadTest, TheMinuteTimerSends1200RecordsAsThreeBatchesInOrder)
{
    sync.start();
    for (int i = 0; i < 1200; ++i)
        AppLog::i(QStringLiteral("test"), QStringLiteral("record %1").arg(i));

    // Stopping one millisecond short and then adding the last one pins the flush to the exact
    // interval.
    clock.advanceMs(AppLogSync::kFlushIntervalMs - 1);
    EXPECT_FALSE(sync.isFlushing());
    clock.advanceMs(1);
    // This wait would also pass at once if no flush had begun; the checks on `sent` below rule
    // that out.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !sync.isFlushing(); }, 20000));

    // Sequence numbers start at 1 and rise by one per batch, not per record.
    EXPECT_EQ(seqsOf(sent), (std::vector<qint64>{1, 2, 3}));
    // A batch holds up to 500 records, so 1200 become 500 + 500 + 200, all within one flush.
    EXPECT_EQ(recordCountsOf(sent), (std::vector<std::size_t>{500, 500, 200}));
    ASSERT_EQ(server.requests().size(), 3u);
    EXPECT_EQ(postedSummaries(0).front(), "record 0");
    // Records count from 0, so the first batch ends with 499 and the second opens with 500.
    EXPECT_EQ(postedSummaries(1).front(), "record 500");
    EXPECT_EQ(postedSummaries(2).back(), "record 1199");
}

TEST_F(AppLogSyncUploadTest, ARecordAbove256KiBGoesAlone)
{
    AppLog::i(QStringLiteral("test"), QStringLiteral("before"));
    // The logger cuts what it is given to a few kB; a record this big can only be in a file already.
    const std::shared_ptr<AppLogSink> live = log.logger().pendingSinks().back();
    // 300 * 1024 one-byte characters make 307200 bytes, above the limit of 262144. Waiting for the
    // append keeps this record between its two neighbours in the file.
    live->append(QStringLiteral("info"), QStringLiteral("test"), QStringLiteral("huge"), QString(300 * 1024, u'x'), live->header().hostId)
        .waitForFinished();
    AppLog::i(QStringLiteral("test"), QStringLiteral("after"));
    live->queueTail().waitForFinished();  // written before the flush reads the file
    flushNow();

    // The huge record shares a batch with neither neighbour, and file order is kept: the small
    // record before it is sent first, not joined with the one after it.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(summariesOf(sent[0]), std::vector<std::string>{"before"});
    EXPECT_EQ(summariesOf(sent[1]), std::vector<std::string>{"huge"});
    EXPECT_EQ(summariesOf(sent[2]), std::vector<std::string>{"after"});
    EXPECT_EQ(server.requests().size(), 3u);
}

TEST_F(AppLogSyncUploadTest, AFailedBatchIsSentAgainUnchangedBeforeNewerRecords)
{
    // The body says ok while the status is 500; the status alone has to make the batch count as
    // refused.
    server.answerNext({500, R"({"ok":true})"});
    AppLog::i(QStringLiteral("test"), QStringLiteral("first"));
    AppLog::i(QStringLiteral("test"), QStringLiteral("second"));
    DebugConsoleCapture console;
    flushNow();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(console.contains(
        QStringLiteral("AppLogSync: batch seq=1 not shipped (log upload refused with HTTP 500) — retrying next tick")));

    AppLog::i(QStringLiteral("test"), QStringLiteral("third"));
    flushNow();  // the resent batch was whole, so this flush ends with it
    flushNow();

    // The refused batch keeps seq 1 when it is sent again, and "third" has to wait for seq 2
    // instead of joining it.
    EXPECT_EQ(seqsOf(sent), (std::vector<qint64>{1, 1, 2}));
    EXPECT_EQ(sent[1], sent[0]);
    EXPECT_EQ(summariesOf(sent[2]), std::vector<std::string>{"third"});
    // Index 0 is the refused post, so index 1 is the resend.
    EXPECT_EQ(postedSummaries(1), (std::vector<std::string>{"first", "second"}));
}

TEST_F(AppLogSyncUploadTest, AnErrorBurstFlushesOnce3SecondsAfterItsFirstRecord)
{
    sync.start();
    AppLog::e(QStringLiteral("test"), QStringLiteral("one"));
    clock.advanceMs(1000);
    AppLog::e(QStringLiteral("test"), QStringLiteral("two"));
    AppLog::e(QStringLiteral("test"), QStringLiteral("three"));
    // 1000 ms have passed already. With a delay of 3000 this adds 1999 and stops at 2999, one
    // short of the flush.
    clock.advanceMs(AppLogSync::kErrorFlushDelayMs - 1001);
    EXPECT_FALSE(sync.isFlushing());

    // The delay counts from "one". If later errors restarted it, the flush would be due 1000 ms
    // later and `sent` would still be empty here.
    clock.advanceMs(1);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !sync.isFlushing(); }));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(summariesOf(sent[0]), (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(AppLogSyncUploadTest, QuitShipsTheLastRecordsButWaitsOnlySoLong)
{
    sync.start();
    AppLog::i(QStringLiteral("test"), QStringLiteral("last words"));
    sync.flushBeforeQuit();
    // No waitUntil comes between: flushBeforeQuit() itself has to block until the post is through.
    ASSERT_EQ(server.requests().size(), 1u) << "sent before the call returns";
    EXPECT_EQ(postedSummaries(0).back(), "last words");

    server.answerNext({200, R"({"ok":true})", true});
    AppLog::i(QStringLiteral("test"), QStringLiteral("never answered"));
    // Time runs on once the log service holds the request it will not answer.
    QTimer service;
    // flushBeforeQuit() does not return while it waits, so the virtual clock has to be moved from
    // an event that runs inside that wait.
    QObject::connect(&service, &QTimer::timeout, [&] {
        // The first flush left one request on the server, so a count of 2 means the unanswered one
        // has arrived. Stopping the timer makes the clock advance just once.
        if (server.requests().size() == 2) {
            service.stop();
            clock.advanceMs(AppLogSync::kQuitFlushWaitMs);
        }
    });
    service.start(0);
    sync.flushBeforeQuit();
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_TRUE(sync.isFlushing()) << "quit went on without the answer";
}

TEST_F(AppLogSyncUploadTest, AnEarlierAccountsFileGoesFirstAndIsRetiredWithoutPosting)
{
    // From here on a change of user id rotates the log to a new session file, which gives the
    // flush two files to work through.
    AppLog::bindAccountSource(&accounts, [this] { return accounts.userId(); });
    AppLog::i(QStringLiteral("test"), QStringLiteral("under the sentinel"));
    account.signIn(QStringLiteral("u-1"), QStringLiteral("token-1"));
    AppLog::i(QStringLiteral("test"), QStringLiteral("under u-1"));
    flushNow();

    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["header"]["account_id"], AppLog::sentinelAccountIdFor(QStringLiteral("real")).toStdString());
    EXPECT_EQ(sent[1]["header"]["account_id"], "u-1");
    // Two requests reached the uploader but one post reached the server: the sentinel's batch was
    // settled without going out, and did not hold up the batch of u-1.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].headers.value("authorization"), "Bearer token-1");
    // The new file opens with an account-switch record, so the test's own record is the last one,
    // not the first.
    EXPECT_EQ(postedSummaries(0).back(), "under u-1");
}

// The parameters live in the coroutine's frame, so `request` stays valid for as long as the task
// does; `sent` is a plain pointer and must outlive it.
QCoro::Task<OrderedJson> acknowledgeAfterKeeping(std::vector<OrderedJson>* sent, OrderedJson request)
{
    sent->push_back(request);
    OrderedJson reply = OrderedJson::object();
    reply["status"] = "ok";
    // Echoing the request's own seq is what lets the sync move on to the next batch.
    reply["acked_seq"] = request["seq"];
    co_return reply;
}

// The sync over one session file written by hand, with a send that acknowledges everything.
class AppLogSyncFileTest : public ::testing::Test {
protected:
    static constexpr const char* kHeaderRow =
        R"({"session_id":"s-1","app_version":"0.12.4","platform":"linux","os_version":"x","install_id":"i-1",)"
        R"("install_class":"real","account_id":"a-1","host_id":"h-1","ts":"2024-03-05T07:00:00.000Z"})";

    // The summary goes in unescaped, so it must hold no quotes or backslashes, while a malformed
    // byte passes through as it is. The line end is left to the caller, which lets a test write an
    // unfinished line.
    static QByteArray record(const char* summary)
    {
        return QByteArray(R"({"ts":"2024-03-05T07:08:09.123Z","level":"info","tag":"test","summary":")") + summary
               + R"(","host_id":"h-1"})";
    }

    void write(const QByteArray& bytes, QIODevice::OpenMode mode = QIODevice::Append)
    {
        // The sink's own file name makes the sync read these bytes as that sink's session. The
        // file is closed on return, so they are on disk before a flush.
        QFile file(folder.filePath(sink->fileName()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | mode));
        file.write(bytes);
    }
    void flushNow()
    {
        // Tests call this several times in a row and rely on a repeated Hidden state starting
        // another flush.
        sync.didChangeAppLifecycleState(Qt::ApplicationHidden);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !sync.isFlushing(); }));
    }

    QTemporaryDir folder;
    VirtualClock clock;
    std::shared_ptr<AppLogSink> sink = std::make_shared<AppLogSink>(
        AppLogSessionHeader{"s-1", "0.12.4", "linux", "x", "i-1", "real", "h-1", "a-1"}, AppLogSink::kDefaultMaxFileBytes,
        folder.path(), clock);
    std::vector<OrderedJson> sent;
    AppLogSync sync{[this](OrderedJson request) { return acknowledgeAfterKeeping(&sent, std::move(request)); }, clock,
                    [this] { return std::vector<std::shared_ptr<AppLogSink>>{sink}; }};
};

TEST_F(AppLogSyncFileTest, OnlyCompleteLinesAreSentAndTheCursorLandsExactlyAfterThem)
{
    // A header row is not a record, so a file with nothing else leads to no request.
    write(QByteArray(kHeaderRow) + '\n');
    flushNow();
    EXPECT_TRUE(sent.empty());

    DebugConsoleCapture console;
    const QByteArray third = record("three");
    // A malformed byte is read as U+FFFD (three bytes), yet the cursor counts the one in the file.
    write(record("one\xff") + "\r\n" + "not json\n" + R"({"ts":"t","level":"info","summary":"untagged","host_id":"h"})"
          + '\n' + record("two") + '\n' + third.left(40));
    flushNow();
    ASSERT_EQ(sent.size(), 1u);
    // The carriage return is stripped, and the two lines that cannot be used are skipped without
    // holding back "two", which follows them.
    EXPECT_EQ(summariesOf(sent[0]), (std::vector<std::string>{"one\xEF\xBF\xBD", "two"}));
    EXPECT_EQ(TestSupport::keysOf(sent[0]["records"][0]),
              (std::vector<std::string>{"ts", "level", "tag", "summary", "host_id"}));
    EXPECT_TRUE(console.contains(QStringLiteral("AppLogSync: skipping malformed session-file line: not json")));
    EXPECT_TRUE(console.contains(QStringLiteral("AppLogSync: skipping record missing `tag`")));

    // This completes the line cut at 40 bytes. Had the cursor counted three bytes for the
    // malformed one, it would stand two bytes too far, inside this record.
    write(third.mid(40) + '\n');
    flushNow();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(summariesOf(sent[1]), std::vector<std::string>{"three"});
    EXPECT_EQ(sent[1]["seq"], 2);

    flushNow();
    EXPECT_EQ(sent.size(), 2u);
}

TEST_F(AppLogSyncFileTest, AFlushSendsAtMostEightBatchesAndTheNextGoesOn)
{
    QByteArray lines = QByteArray(kHeaderRow) + '\n';
    // With 500 records a batch this writes 4001: eight full batches and one record over.
    for (int i = 0; i < 8 * AppLogSync::kMaxBatchRecords + 1; ++i)
        lines += record("r") + '\n';
    write(lines);

    flushNow();
    EXPECT_EQ(seqsOf(sent), (std::vector<qint64>{1, 2, 3, 4, 5, 6, 7, 8}));
    flushNow();
    // Numbering goes on across flushes, and the ninth batch holds the one record left over.
    EXPECT_EQ(seqsOf(sent).back(), 9);
    EXPECT_EQ(recordCountsOf(sent).back(), 1u);
}

TEST_F(AppLogSyncFileTest, ARolledOverFileIsSentFromItsFirstRecord)
{
    write(QByteArray(kHeaderRow) + '\n' + record("old one") + '\n' + record("old two") + '\n');
    flushNow();
    ASSERT_EQ(sent.size(), 1u);

    // A new live file, longer than the old one, under a header row of another time.
    QByteArray rolled(kHeaderRow);
    // The new time is as long as the old one, so the header row differs in content but not in
    // length.
    rolled.replace("07:00:00.000Z", "07:30:00.000Z");
    // "old one" and "new one" are equally long, so the old cursor would land right before "new
    // three" and skip two records. The file has not shrunk either; the changed header row is what
    // gives the rollover away.
    write(rolled + '\n' + record("new one") + '\n' + record("new two") + '\n' + record("new three") + '\n',
          QIODevice::Truncate);
    DebugConsoleCapture console;
    flushNow();

    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(summariesOf(sent[1]), (std::vector<std::string>{"new one", "new two", "new three"}));
    EXPECT_TRUE(console.contains(QStringLiteral("AppLogSync: session file %1 rolled over (").arg(sink->fileName())));
}

}  // namespace
