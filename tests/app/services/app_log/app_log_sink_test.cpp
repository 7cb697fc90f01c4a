/*
 * Checks the log files that a session writes: their header, their rollover at a size limit and the
 * removal of old sessions. Records are queued by append() and written later, so a test calls
 * waitForQueue() before it looks at the disk. The files live in a temporary folder, and the
 * timestamps come from a virtual clock that moves only when a test advances it. This makes times
 * and file sizes predictable to the digit and the byte.
 */
#include "services/app_log/app_log_sink.h"

#include "platform/virtual_clock.h"
#include "support/json_lines.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using TestSupport::keysOf;
using TestSupport::readJsonLines;

// 5 * 1024 * 1024 bytes.
constexpr qint64 kLimit = 5242880;
// 2024-03-05T07:08:09.123456Z
constexpr qint64 kWallUs = 1709622489123456;

// The values are given by position, with the host id before the account id, although the written
// header lists account_id first.
AppLogSessionHeader headerFor(const QString& sessionId)
{
    return AppLogSessionHeader{sessionId,
                               QStringLiteral("0.12.4"),
                               QStringLiteral("linux"),
                               QStringLiteral("Debian GNU/Linux 12 (bookworm)"),
                               QStringLiteral("a1111111-1111-4111-8111-111111111111"),
                               QStringLiteral("real"),
                               QStringLiteral("host-id-indeterminate"),
                               QStringLiteral("a0000000-0000-0000-0000-000000000000")};
}

class AppLogSinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        clock.setWallUs(kWallUs);
    }

    [[nodiscard]] QString logDir() const { return root.filePath(QStringLiteral("app_log")); }

    // Creates the file if it is missing. A failed ASSERT leaves only this helper, so the calling
    // test goes on after it.
    void appendLine(const QString& path, const QByteArray& line)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
        file.write(line);
    }

    QTemporaryDir root;
    VirtualClock clock;
};

TEST_F(AppLogSinkTest, StartsTheFileWithAHeaderStampedLikeItsFirstRecord)
{
    AppLogSink sink(headerFor(QStringLiteral("s1")), kLimit, logDir(), clock);
    // Creating a sink touches nothing on disk; the folder and the file appear with the first
    // record.
    EXPECT_EQ(sink.liveSessionFile(), std::nullopt);
    EXPECT_FALSE(QDir(logDir()).exists());

    sink.append(QStringLiteral("info"), QStringLiteral("ws"), QStringLiteral("connected"), std::nullopt,
                QStringLiteral("h1"));
    // A null QString is still a value, so the record gets a detail key with an empty text.
    // std::nullopt, as in the record before, leaves the key out.
    sink.append(QStringLiteral("warn"), QStringLiteral("ws"), QStringLiteral("ünïcode"), QString(), QStringLiteral("h2"));
    sink.waitForQueue();

    ASSERT_TRUE(sink.liveSessionFile().has_value());
    EXPECT_EQ(*sink.liveSessionFile(),
              logDir() + QStringLiteral("/a1111111-1111-4111-8111-111111111111-a0000000-0000-0000-0000-000000000000-s1.jsonl"));
    const auto rows = readJsonLines(*sink.liveSessionFile());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(keysOf(rows[0]), (std::vector<std::string>{"session_id", "app_version", "platform", "os_version",
                                                          "install_id", "install_class", "account_id", "host_id", "ts"}));
    EXPECT_EQ(rows[0]["platform"], "linux");
    EXPECT_EQ(rows[0]["ts"], "2024-03-05T07:08:09.123456Z");
    EXPECT_EQ(rows[0]["ts"], rows[1]["ts"]);
    EXPECT_EQ(keysOf(rows[1]), (std::vector<std::string>{"ts", "level", "tag", "summary", "host_id"}));
    EXPECT_EQ(keysOf(rows[2]), (std::vector<std::string>{"ts", "level", "tag", "summary", "detail", "host_id"}));
    EXPECT_EQ(rows[2]["detail"], "");
    EXPECT_EQ(rows[2]["summary"], "ünïcode");

    // The folder removed while the application runs: the next record starts over with a header.
    ASSERT_TRUE(QDir(logDir()).removeRecursively());
    // One millisecond turns .123456 into .124456, which tells the new header's time from that of
    // the removed file.
    clock.advanceMs(1);
    sink.append(QStringLiteral("info"), QStringLiteral("ws"), QStringLiteral("again"), std::nullopt, QStringLiteral("h1"));
    sink.waitForQueue();
    const auto restarted = readJsonLines(*sink.liveSessionFile());
    ASSERT_EQ(restarted.size(), 2u);
    EXPECT_EQ(restarted[0]["ts"], "2024-03-05T07:08:09.124456Z");
    EXPECT_EQ(restarted[1]["summary"], "again");
}

TEST_F(AppLogSinkTest, RollsOverOnceTheNextLineWouldPassFiveMebibytes)
{
    AppLogSink sink(headerFor(QStringLiteral("s1")), kLimit, logDir(), clock);
    // Waits after each record, so the file size is settled when the test reads it.
    const auto record = [&] {
        sink.append(QStringLiteral("info"), QStringLiteral("mix"), QStringLiteral("tick"), std::nullopt,
                    QStringLiteral("h"));
        sink.waitForQueue();
    };
    record();
    const QString live = *sink.liveSessionFile();
    const QString rollover = logDir() + u'/' + sink.fileStem() + QStringLiteral(".1");
    // An older rollover file with one line is already there. The next rollover must replace it and
    // not add to it.
    appendLine(rollover, "{\"older\":true}\n");

    QFile liveFile(live);
    ASSERT_TRUE(liveFile.open(QIODevice::ReadOnly));
    const qint64 recordLength = liveFile.readAll().split('\n').at(1).size() + 1;
    liveFile.close();
    // Pad with one valid line so that the next record ends exactly at the limit.
    const qint64 padLength = kLimit - QFileInfo(live).size() - recordLength;
    // The 11 fixed bytes are the 8 before the filler and the 3 after it, newline included.
    const QByteArray pad = "{\"pad\":\"" + QByteArray(padLength - 11, 'x') + "\"}\n";
    ASSERT_EQ(pad.size(), padLength);
    appendLine(live, pad);

    record();  // exactly at the limit: stays
    EXPECT_EQ(QFileInfo(live).size(), kLimit);
    EXPECT_EQ(readJsonLines(rollover).size(), 1u);

    clock.advanceMs(5);
    record();  // one line more would pass it: the file moves to ".1"
    const auto moved = readJsonLines(rollover);
    // Header, first record, pad and the record that reached the limit. A fifth line would mean
    // that the older content had been kept.
    ASSERT_EQ(moved.size(), 4u);
    EXPECT_TRUE(moved[0].contains("session_id"));
    const auto fresh = readJsonLines(live);
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_EQ(fresh[0]["session_id"], "s1");
    EXPECT_EQ(fresh[0]["ts"], fresh[1]["ts"]);
    EXPECT_EQ(fresh[1]["ts"], "2024-03-05T07:08:09.128456Z");
}

TEST_F(AppLogSinkTest, PruningKeepsThisSessionAndTheNineNewestOthers)
{
    AppLogSink missing(headerFor(QStringLiteral("own")), kLimit, logDir(), clock);
    // Pruning a folder that does not exist must end normally and must not create it.
    missing.pruneOldSessions().waitForFinished();
    EXPECT_FALSE(QDir(logDir()).exists());

    ASSERT_TRUE(QDir().mkpath(logDir()));
    // Starting a day back keeps all numbered sessions older than the one this test writes.
    const QDateTime base = QDateTime::currentDateTimeUtc().addDays(-1);
    // old01 is the oldest, at one minute past the base, and old11 the newest, at eleven. With nine
    // kept, old01 and old02 have to go.
    for (int n = 1; n <= 11; ++n) {
        const QString stem = logDir() + QStringLiteral("/old%1").arg(n, 2, 10, QLatin1Char('0'));
        for (const QString& suffix : {QStringLiteral(".jsonl"), QStringLiteral(".1")}) {
            appendLine(stem + suffix, "{\"n\":1}\n");
            QFile file(stem + suffix);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            // The time is set after the content is written, since writing would move it to the
            // present.
            ASSERT_TRUE(file.setFileTime(base.addSecs(n * 60), QFileDevice::FileModificationTime));
        }
    }
    // A rollover file without its .jsonl is not treated as a session: it stays and takes none of
    // the nine places.
    appendLine(logDir() + QStringLiteral("/orphan.1"), "{\"n\":1}\n");

    AppLogSink own(headerFor(QStringLiteral("own")), kLimit, logDir(), clock);
    own.append(QStringLiteral("info"), QStringLiteral("t"), QStringLiteral("s"), std::nullopt, QStringLiteral("h"));
    // The pruning is queued behind the record, so the one wait below covers both.
    own.pruneOldSessions();
    own.waitForQueue();

    const QStringList left = QDir(logDir()).entryList(QDir::Files, QDir::Name);
    EXPECT_FALSE(left.contains(QStringLiteral("old01.jsonl")));
    EXPECT_FALSE(left.contains(QStringLiteral("old01.1")));
    EXPECT_FALSE(left.contains(QStringLiteral("old02.jsonl")));
    EXPECT_FALSE(left.contains(QStringLiteral("old02.1")));
    EXPECT_TRUE(left.contains(QStringLiteral("old03.jsonl")));
    EXPECT_TRUE(left.contains(QStringLiteral("old03.1")));
    EXPECT_TRUE(left.contains(QStringLiteral("orphan.1")));
    EXPECT_TRUE(left.contains(own.fileName()));
    // The nine newest others, old03 to old11, plus this session's own file.
    EXPECT_EQ(left.filter(QStringLiteral(".jsonl")).size(), 10);
}

TEST_F(AppLogSinkTest, ABurstOfRecordsLandsInCallOrder)
{
    AppLogSink sink(headerFor(QStringLiteral("s1")), kLimit, logDir(), clock);
    constexpr int kCount = 400;
    // No wait between the calls, so many records can be pending at once. Record n must end up in
    // row n + 1, behind the header.
    for (int n = 0; n < kCount; ++n)
        sink.append(QStringLiteral("debug"), QStringLiteral("burst"), QString::number(n), std::nullopt,
                    QStringLiteral("h"));
    sink.waitForQueue();
    const auto rows = readJsonLines(*sink.liveSessionFile());
    ASSERT_EQ(rows.size(), std::size_t(kCount + 1));
    for (int n = 0; n < kCount; ++n)
        ASSERT_EQ(rows[std::size_t(n + 1)]["summary"], std::to_string(n));
}

}  // namespace
