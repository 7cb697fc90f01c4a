/*
 * Builds real diagnostic archives in temporary folders, reads them back and compares entries,
 * manifest text, permissions and refusals. The fixture fixes the clock and the output folder, so
 * the archive path is known before a build. That lets tests plant a link there or check that a
 * refused build left nothing behind. Sources the caller passes in come after the two application
 * log folders, and the manifest is the first entry.
 */
#include "services/diagnostics/diagnostic_bundle_service.h"

#include "platform/file_system_error.h"
#include "services/diagnostics/bundle_member.h"
#include "services/diagnostics/diagnostic_bundle_exception.h"
#include "services/diagnostics/upload_name_violation.h"
#include "support/task_runner.h"
#include "support/temporary_directories.h"
#include "support/zip_reader.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using TestSupport::run;

// This is 2024-03-05T07:08:09.123Z in milliseconds. It supplies both the number in the archive's
// file name and the generated line of the manifest.
constexpr qint64 kNowMs = 1709622489123;
constexpr qint64 kMiB = 1024 * 1024;

class DiagnosticBundleTest : public ::testing::Test {
protected:
    // The callbacks capture this, so a service must not outlive the fixture that made it.
    DiagnosticBundleService service(bool background = true) const
    {
        return DiagnosticBundleService({[this] { return directories.appSupport(); },
                                        [this] { return directories.path(QStringLiteral("out")); }, [] { return kNowMs; },
                                        background});
    }

    QString archivePath() const
    {
        return directories.path(QStringLiteral("out/quorbel-diagnostics-1709622489123.zip"));
    }

    // A build does not create its output folder and fails with a FileSystemError when it is
    // absent, so the folder has to exist before a test runs.
    void SetUp() override { QDir().mkpath(directories.path(QStringLiteral("out"))); }

    TemporaryDirectories directories;
};

QString manifestOf(const QList<ZipReader::Entry>& entries)
{
    // Relies on the manifest being the first entry. An empty archive gives an empty string, so the
    // caller's comparison fails instead of reading out of range.
    return entries.isEmpty() ? QString() : QString::fromUtf8(entries.first().data);
}

TEST_F(DiagnosticBundleTest, ArchiveOpensWithManifestFirstAndStoredEntries)
{
    // The temporary support folder already holds one event log file, which is why an app entry is
    // expected below although this test does not write it.
    directories.write(QStringLiteral("support/app_log/install-acct-session.jsonl"), "{\"t\":1}\n");
    directories.write(QStringLiteral("extra/host.log"), "host line\n");

    const DiagnosticBundleResult result = run(service().build(
        {LogSource{QStringLiteral("host"), directories.path(QStringLiteral("extra/host.log")), false, std::nullopt}}));

    EXPECT_EQ(result.path, archivePath());
    QString output;
    EXPECT_TRUE(ZipReader::pythonAccepts(result.path, &output)) << output.toStdString();
    const QList<ZipReader::Entry> entries = ZipReader::readFile(result.path);
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[0].name, QStringLiteral("MANIFEST.txt"));
    EXPECT_EQ(entries[1].name, QStringLiteral("app/127.0.0.1_6789.jsonl"));
    EXPECT_EQ(entries[2].name, QStringLiteral("app_log/install-acct-session.jsonl"));
    EXPECT_EQ(entries[3].name, QStringLiteral("host/host.log"));
    EXPECT_EQ(entries[3].data, QByteArray("host line\n"));
    for (const ZipReader::Entry& entry : entries) {
        // Method 0 is the ZIP code for stored, uncompressed data.
        EXPECT_EQ(entry.method, 0) << entry.name.toStdString();
        // Bit 11 marks names as UTF-8. Comparing the whole field also rules out bit 3, which would
        // move sizes and checksum into a descriptor after the data.
        EXPECT_EQ(entry.flags, 0x0800) << entry.name.toStdString();
    }
    // The full text is compared, so source order, indentation and the lack of a final newline are
    // all fixed here. Both paths are filled in by one arg call, so a percent sign inside the first
    // path cannot be taken for a placeholder.
    const QString support = directories.appSupport();
    EXPECT_EQ(manifestOf(entries),
              QStringLiteral("Quorbel diagnostic bundle\ngenerated: 2024-03-05T07:08:09.123Z\n\nsources:\n"
                             "  - app: 1 file(s) from %1/engine_event_log\n      app/127.0.0.1_6789.jsonl\n"
                             "  - app_log: 1 file(s) from %1/app_log\n      app_log/install-acct-session.jsonl\n"
                             "  - host: 1 file(s) from %2\n      host/host.log")
                  .arg(support, directories.path(QStringLiteral("extra/host.log"))));
    EXPECT_EQ(QFileInfo(result.path).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
}

TEST_F(DiagnosticBundleTest, BigFileKeepsExactlyTheCapAsMarkerAndTail)
{
    QByteArray big(20 * kMiB, 'a');
    // Makes the end of the file differ from the rest, so the test can tell whether the tail or the
    // head was kept.
    big.replace(big.size() - 4, 4, "TAIL");
    directories.write(QStringLiteral("host/big.log"), big);
    const QString bigPath = directories.path(QStringLiteral("host/big.log"));

    const DiagnosticBundleResult result =
        run(service().build({LogSource{QStringLiteral("host"), bigPath, false, 10 * kMiB}}), 30000);

    const QList<ZipReader::Entry> entries = ZipReader::readFile(result.path);
    ASSERT_EQ(entries.size(), 3);
    const QByteArray member = entries[2].data;
    EXPECT_EQ(member.size(), 10 * kMiB);
    // The marker counts towards the cap, so the tail gets what is left. It is measured with
    // 10485760 as the kept count and rebuilt below with the slightly smaller real value. Both
    // numbers have eight digits, so the marker's length does not change and marker plus tail come
    // to exactly 10 MiB.
    const qint64 kept = 10 * kMiB - BundleMember::truncationMarkerFor(20 * kMiB, 10 * kMiB).toUtf8().size();
    EXPECT_TRUE(member.startsWith(BundleMember::truncationMarkerFor(20 * kMiB, kept).toUtf8()));
    EXPECT_TRUE(member.endsWith("aaaTAIL"));
    EXPECT_TRUE(manifestOf(entries).endsWith(
        QStringLiteral("      host/big.log (TRUNCATED: kept the last %1 of 20971520 bytes)").arg(kept)));
}

TEST_F(DiagnosticBundleTest, CapSmallerThanTheMarkerKeepsOnlyTheMarker)
{
    directories.write(QStringLiteral("host/small.log"), QByteArray(400, 'x'));
    const QString path = directories.path(QStringLiteral("host/small.log"));

    const DiagnosticBundleResult result = run(service().build({LogSource{QStringLiteral("host"), path, false, 100}}));

    const QList<ZipReader::Entry> entries = ZipReader::readFile(result.path);
    ASSERT_EQ(entries.size(), 3);
    // The marker is longer than the 100-byte cap, yet it is kept whole and no file bytes follow
    // it. Its kept count is then the cap itself, as there is no tail to measure.
    EXPECT_EQ(entries[2].data, BundleMember::truncationMarkerFor(400, 100).toUtf8());
    EXPECT_TRUE(manifestOf(entries).endsWith(QStringLiteral("host/small.log (TRUNCATED: header only, 400 bytes)")));
}

TEST(UploadNameViolationTest, RefusesAudioAndLyricNames)
{
    struct Case {
        const char* name;
        const char* refusal;  // null: allowed
    };
    // Extensions match in either letter case and at any depth, and the refusal quotes the name
    // unchanged, backslashes included. The two allowed rows mark the limits: a .log file may have
    // lyrics in its name, and a bare mp3 without a dot is not an extension.
    const Case cases[] = {
        {"host/sub/song.MP3", "audio-extension name not permitted in a diagnostic bundle: host/sub/song.MP3"},
        {"app_log/take.wav", "audio-extension name not permitted in a diagnostic bundle: app_log/take.wav"},
        {"host\\notes.lrc", "lyric file (.lrc) not permitted in a diagnostic bundle: host\\notes.lrc"},
        {"host/lyrics-cache.json", "lyric-bearing text file not permitted in a diagnostic bundle: host/lyrics-cache.json"},
        {"host/lyrics.log", nullptr},
        {"host/mp3", nullptr},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const auto refusal = uploadNameViolation(QString::fromUtf8(row.name));
        if (row.refusal)
            EXPECT_EQ(refusal, QString::fromUtf8(row.refusal));
        else
            EXPECT_FALSE(refusal.has_value());
    }
}

TEST_F(DiagnosticBundleTest, AnAudioFileAnywhereRefusesTheWholeArchive)
{
    // The file lies in a subfolder, so this also shows that log folders are searched recursively.
    directories.write(QStringLiteral("support/app_log/deep/song.MP3"), "ID3");

    try {
        run(service().build());
        FAIL() << "built an archive with a song in it";
    } catch (const DiagnosticBundleException& error) {
        EXPECT_EQ(error.message(), QStringLiteral("audio-extension name not permitted in a diagnostic bundle: app_log/deep/song.MP3"));
        // what() puts the class name in front, while message() holds only the text.
        EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("DiagnosticBundleException: ") + error.message());
    }
    // A refusal must leave no partial archive at the output path.
    EXPECT_FALSE(QFileInfo::exists(archivePath()));
}

TEST_F(DiagnosticBundleTest, OneOfTheApplicationLogFoldersIsEnough)
{
    const QString support = directories.appSupport();
    // Removes the event log folder the fixture starts with, so the first row really has neither
    // source.
    QDir(support + QStringLiteral("/engine_event_log")).removeRecursively();

    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::optional<QString> refusal;
    };
    // The rows build on one another and their order matters. The second leaves an empty event log
    // folder behind, and the third adds a session log beside it, which is why app is then listed
    // with 0 files instead of being refused.
    const Case cases[] = {
        {"neither folder", [] {},
         QStringLiteral("required log source \"app\" missing at %1/engine_event_log — cannot build a meaningful diagnostic bundle").arg(support)},
        {"empty event log folder", [&] { QDir().mkpath(support + QStringLiteral("/engine_event_log")); },
         QStringLiteral("required log source \"app\" at %1/engine_event_log contains no files — refusing to ship an empty diagnostic bundle")
             .arg(support)},
        {"session log only", [&] { directories.write(QStringLiteral("support/app_log/s.jsonl"), "{}\n"); }, std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        row.arrange();
        try {
            const DiagnosticBundleResult result = run(service(false).build());
            // Getting this far means the build succeeded, so a row that expects a refusal fails
            // here. In the opposite case the placeholder text in the handler cannot match a real
            // message.
            EXPECT_FALSE(row.refusal.has_value());
            EXPECT_TRUE(manifestOf(ZipReader::readFile(result.path))
                            .contains(QStringLiteral("  - app: 0 file(s) from %1/engine_event_log\n  - app_log: 1 file(s)").arg(support)));
        } catch (const DiagnosticBundleException& error) {
            EXPECT_EQ(error.message(), row.refusal.value_or(QStringLiteral("(no refusal)")));
        }
    }
}

TEST_F(DiagnosticBundleTest, MissingSessionLogFolderIsListedAsMissing)
{
    // Nothing has created app_log here. With event logs present, its absence is noted in the
    // manifest and does not stop the build.
    const DiagnosticBundleResult result = run(service().build());

    EXPECT_TRUE(manifestOf(ZipReader::readFile(result.path))
                    .endsWith(QStringLiteral("  - app_log: MISSING (%1/app_log)").arg(directories.appSupport())));
}

TEST_F(DiagnosticBundleTest, ALinkPlantedAtTheArchivePathIsReplacedNotFollowed)
{
    directories.write(QStringLiteral("victim.txt"), "keep me");
    const QString victim = directories.path(QStringLiteral("victim.txt"));
    // The link sits at the exact path the build will use and points to a file whose content must
    // survive.
    ASSERT_TRUE(QFile::link(victim, archivePath()));

    const DiagnosticBundleResult result = run(service().build());

    QFile kept(victim);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep me"));
    const QFileInfo archive(result.path);
    EXPECT_FALSE(archive.isSymLink());
    EXPECT_TRUE(ZipReader::pythonAccepts(result.path));
    struct stat status {};
    // lstat does not follow links, so the mode checked is that of the entry at the archive path
    // itself.
    ASSERT_EQ(::lstat(QFile::encodeName(result.path).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(DiagnosticBundleTest, DefaultOutputIsAFolderOfThisUsersOwn)
{
    // The folder must exist by the time the call returns, with access for its owner only.
    const QString folder = DiagnosticBundleService::privateOutputFolder(directories.cache());
    struct stat status {};
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    // Someone else's link in its place is refused, not followed.
    const QString planted = directories.path(QStringLiteral("planted"));
    ASSERT_TRUE(QDir().mkpath(planted) && QDir().mkpath(directories.path(QStringLiteral("elsewhere"))));
    // The link leads to a real directory, so a check that followed it would find nothing wrong.
    // The call has to look at the link itself to refuse it.
    ASSERT_TRUE(QFile::link(directories.path(QStringLiteral("elsewhere")), planted + QStringLiteral("/diagnostics")));
    EXPECT_THROW((void)DiagnosticBundleService::privateOutputFolder(planted), FileSystemError);
}

TEST_F(DiagnosticBundleTest, MissingOutputFolderFailsWithAFileSystemError)
{
    // Differs from the fixture's service only in its output folder, whose parents do not exist
    // either.
    const DiagnosticBundleService toNowhere({[this] { return directories.appSupport(); },
                                             [this] { return directories.path(QStringLiteral("no/such/folder")); },
                                             [] { return kNowMs; }, true});
    EXPECT_THROW(run(toNowhere.build()), FileSystemError);
}

}  // namespace
