/*
 * Checks the per-engine event log: how an address becomes a file name, how long texts are cut,
 * when a file rolls over and which events are read back. Appends are queued, so tests call
 * waitForWrites() before they look at a file or add raw bytes to it. Rows are either written
 * through the persistence object or, for damaged input, put straight into the same file with
 * appendRaw().
 */
#include "services/app_log/engine_event_log_persistence.h"

#include "support/debug_console_capture.h"
#include "support/json_lines.h"
#include "support/task_runner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using TestSupport::keysOf;
using TestSupport::readJsonLines;

constexpr qint64 kEventLogLimit = 2097152;
const QString kKey = QStringLiteral("127.0.0.1:6789");

// Gives the base time plus `second` seconds and 123 ms: at(1) is 07:08:10.123, as the first test
// reads back.
QDateTime at(int second)
{
    return QDateTime::fromMSecsSinceEpoch(1709622489000LL + second * 1000LL + 123, Qt::UTC);
}

// For one-digit numbers without a detail the lines are equally long, which the rollover test
// counts on.
EngineEvent event(int n, std::optional<QString> detail = std::nullopt)
{
    return EngineEvent{EngineEventKind::queuedDropFulfilled, at(n), QStringLiteral("drop %1").arg(n), std::move(detail)};
}

class EngineEventLogTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(root.isValid()); }

    void appendRaw(const QByteArray& bytes)
    {
        // The folder may not exist yet when raw bytes are the first thing written.
        ASSERT_TRUE(QDir().mkpath(directory));
        QFile file(persistence.fileFor(kKey));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
        file.write(bytes);
    }

    QTemporaryDir root;
    QString directory = root.filePath(QStringLiteral("engine_event_log"));
    EngineEventLogPersistence persistence{directory};
};

TEST_F(EngineEventLogTest, OneFilePerEngineAddressWithoutAHeader)
{
    persistence.appendEvent(event(1, QStringLiteral("seam 3")), kKey);
    persistence.waitForWrites();

    const QString file = directory + QStringLiteral("/127.0.0.1_6789.jsonl");
    EXPECT_EQ(persistence.fileFor(kKey), file);
    const auto rows = readJsonLines(file);
    // One event makes one row: unlike a session log, this file has no header row.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(keysOf(rows[0]), (std::vector<std::string>{"kind", "timestamp", "summary", "detail"}));
    EXPECT_EQ(rows[0]["kind"], "queued_drop_fulfilled");
    EXPECT_EQ(rows[0]["timestamp"], "2024-03-05T07:08:10.123Z");

    // ASCII letters, digits, dots, dashes and underscores stay; the colon, slash, space and é each
    // become one underscore.
    EXPECT_EQ(EngineEventLogPersistence::sanitizeSessionKey(QStringLiteral("a:b/c d_é-1.2")), QStringLiteral("a_b_c_d__-1.2"));
    // The mapping is not reversible: two keys that differ only in replaced characters share a
    // file.
    EXPECT_EQ(persistence.fileFor(QStringLiteral("a:b")), persistence.fileFor(QStringLiteral("a_b")));
}

TEST_F(EngineEventLogTest, LongTextsAreCutAt4096CharactersAndMarked)
{
    // An é takes two bytes in UTF-8, so the result also shows that the limit counts characters and
    // not bytes.
    const QString summary(5000, u'é');
    persistence.appendEvent(EngineEvent{EngineEventKind::saveRecording, at(0), summary, QString(4096, u'd')}, kKey);
    persistence.appendEvent(event(2), kKey);
    persistence.waitForWrites();

    const auto rows = readJsonLines(persistence.fileFor(kKey));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(QString::fromStdString(rows[0]["summary"]), QString(4096, u'é') + QStringLiteral("…[truncated]"));
    // Exactly 4096 characters are within the limit and get no mark.
    EXPECT_EQ(QString::fromStdString(rows[0]["detail"]), QString(4096, u'd'));
    // A missing detail is left out of the row, not written as null.
    EXPECT_FALSE(rows[1].contains("detail"));
}

TEST_F(EngineEventLogTest, RollsOverWhenTheNextLineWouldPassTwoMebibytes)
{
    persistence.appendEvent(event(1), kKey);
    persistence.waitForWrites();
    const QString file = persistence.fileFor(kKey);
    const qint64 lineLength = QFileInfo(file).size();  // every event(n) line has this length
    {
        // An earlier rolled-over file is put in place to show that the next rollover replaces it.
        // The block closes it before that happens.
        QFile older(file + QStringLiteral(".1"));
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("{\"older\":true}\n");
    }
    // Leaves room for two event lines: the one already written and the one that follows the
    // padding.
    const qint64 padLength = kEventLogLimit - lineLength * 2;
    // The text around the x's is 8 + 3 = 11 bytes with the newline, so the row is exactly
    // padLength long.
    appendRaw("{\"pad\":\"" + QByteArray(padLength - 11, 'x') + "\"}\n");

    persistence.appendEvent(event(2), kKey);  // ends exactly at the limit
    persistence.waitForWrites();
    // A line that ends right at the limit still fits; the file rolls over only when a line would
    // go past it.
    EXPECT_EQ(QFileInfo(file).size(), kEventLogLimit);

    persistence.appendEvent(event(3), kKey);
    persistence.waitForWrites();
    const auto moved = readJsonLines(file + QStringLiteral(".1"));
    // The first event, the padding and "drop 2"; the older row is gone, so the file was replaced
    // and not appended to.
    ASSERT_EQ(moved.size(), 3u);
    EXPECT_EQ(moved[2]["summary"], "drop 2");
    const auto fresh = readJsonLines(file);
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0]["summary"], "drop 3");
}

TEST_F(EngineEventLogTest, LoadsTheTenNewestValidEventsNewestFirst)
{
    for (int n = 0; n < 20; ++n)
        persistence.appendEvent(event(n), kKey);
    persistence.waitForWrites();
    appendRaw("not json\n"
              "[1,2]\n"
              "\n"
              "{\"kind\":\"mashup_veto\",\"summary\":\"x\"}\n"
              "{\"kind\":\"Queued_Drop_Fulfilled\",\"timestamp\":\"2024-03-05T07:08:09.123Z\",\"summary\":\"x\"}\n"
              "{\"kind\":\"mashup_veto\",\"timestamp\":\"soon\",\"summary\":\"x\"}\n");
    for (int n = 20; n < 25; ++n)
        persistence.appendEvent(event(n, n == 24 ? std::optional<QString>(QStringLiteral("kept")) : std::nullopt), kKey);
    persistence.waitForWrites();
    // A detail that is not a string is dropped but the event is kept, and the microsecond in the
    // timestamp is lost in milliseconds.
    appendRaw("{\"kind\":\"action_late\",\"timestamp\":\"2024-03-05T07:09:00.000001Z\",\"summary\":\"late\",\"detail\":7}\n");

    DebugConsoleCapture console;
    const QList<EngineEvent> recent = TestSupport::run(persistence.loadRecent(kKey));
    ASSERT_EQ(recent.size(), 10);
    EXPECT_EQ(recent[0], (EngineEvent{EngineEventKind::actionLate,
                                      QDateTime::fromMSecsSinceEpoch(1709622540000LL, Qt::UTC), QStringLiteral("late"),
                                      std::nullopt}));
    EXPECT_EQ(recent[1], event(24, QStringLiteral("kept")));
    // Ten events are the late one, 24 down to 20, and 19 down to 16, so reading has to go back
    // past the unusable lines in between.
    EXPECT_EQ(recent[9], event(16));

    // The notices may reach the console after the load has returned, so they are waited for.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return console.lines().size() >= 5; }));
    EXPECT_EQ(console.lines(),
              (QStringList{
                  QStringLiteral("EngineEventLogPersistence: skipping malformed JSONL line 20: not json"),
                  QStringLiteral("EngineEventLogPersistence: skipping non-object JSONL line 21 (was array)"),
                  QStringLiteral("EngineEventLogPersistence: skipping JSONL line 23 missing required field(s): "
                                 "kind=mashup_veto, timestamp=null, summary-type=string"),
                  QStringLiteral("EngineEventLogPersistence: skipping JSONL line 24 with unknown kind wire-string: "
                                 "Queued_Drop_Fulfilled"),
                  QStringLiteral("EngineEventLogPersistence: skipping JSONL line 25 with unparseable timestamp: soon"),
              }));

    // An address without a file gives an empty list, not an error.
    EXPECT_TRUE(TestSupport::run(persistence.loadRecent(QStringLiteral("10.0.0.9:6789"))).isEmpty());
}

}  // namespace
