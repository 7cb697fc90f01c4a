/*
 * Creates log files of chosen sizes and ages, points environment variables at their folders and
 * checks which sources are resolved, in what order and with what byte caps. The environment is
 * passed in as an object that starts out empty, so variables of the machine running the tests have
 * no influence.
 */
#include "services/diagnostics/host_log_sources.h"

#include "support/temporary_directories.h"

#include <QDateTime>
#include <QFile>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

constexpr qint64 kMebibyte = 1024 * 1024;

// A file of `size` bytes (sparse) modified `ageMinutes` ago.
void makeFile(const QString& path, qint64 size, int ageMinutes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(size));
    // Set after the resize, which would otherwise refresh the modification time, and while the
    // file is still open, as setFileTime requires.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-60 * ageMinutes), QFileDevice::FileModificationTime));
}

TEST(HostLogSourcesTest, NewestHostLogIsCappedAndLaterOnesComeOnlyAsSmallExtras)
{
    TemporaryDirectories directories;
    const QString logs = directories.path(QStringLiteral("host-logs"));
    QDir().mkpath(logs);
    // At twice the 10 MiB cap, the newest log is still included, but limited to its cap.
    makeFile(logs + QStringLiteral("/newest.log"), 20 * kMebibyte, 0);
    // The padded number is also the age in minutes, so name order and newest-first order agree and
    // an index leads straight to the expected path.
    for (int index = 1; index <= 14; ++index)
        makeFile(logs + QStringLiteral("/older-%1.log").arg(index, 2, 10, QLatin1Char('0')), 200 * 1024, index);
    makeFile(logs + QStringLiteral("/too-big-for-extra.log"), 300 * 1024, 20);
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("QUORBEL_LOG_DIR"), logs);

    const QList<LogSource> sources = resolveHostLogSources(environment);

    ASSERT_EQ(sources.size(), 13);  // the capped newest, then 12 extras of 200 KiB within 2.5 MiB
    EXPECT_EQ(sources[0], (LogSource{QStringLiteral("host"), logs + QStringLiteral("/newest.log"), false, 10 * kMebibyte}));
    // 2.5 MiB is 2560 KiB. Twelve extras take 2400 KiB and a thirteenth would make 2600, so
    // older-13 and older-14 are left out. Extras are taken whole and therefore carry no cap.
    for (qsizetype index = 1; index < sources.size(); ++index) {
        EXPECT_EQ(sources[index].path, logs + QStringLiteral("/older-%1.log").arg(index, 2, 10, QLatin1Char('0')));
        EXPECT_FALSE(sources[index].maxTotalBytes.has_value());
    }
}

TEST(HostLogSourcesTest, InstallerMarkersUnderTheRootSlugAndMissingSessionKinds)
{
    TemporaryDirectories directories;
    const QString root = directories.path(QStringLiteral("Install Root"));
    QDir().mkpath(root + QStringLiteral("/backend"));
    makeFile(root + QStringLiteral("/backend/.no-audio"), 10, 0);
    // Together with the 10-byte marker this leaves 1048566 bytes of the 8 MiB total, too little
    // for the 2 MiB log that comes last.
    makeFile(root + QStringLiteral("/backend/.host-unhealthy"), 7 * kMebibyte, 0);
    makeFile(root + QStringLiteral("/backend/install-windows.log"), 2 * kMebibyte, 0);
    const QString session = directories.path(QStringLiteral("session"));
    // The session folder stays empty on purpose of the last two expectations, which list files
    // that do not exist.
    QDir().mkpath(session);
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("QUORBEL_INSTALL_ROOT"), root);
    environment.insert(QStringLiteral("SESSION_DIR"), session);

    const QList<LogSource> sources = resolveHostLogSources(environment);

    // The temporary path varies between runs, so the label is computed and only its fixed ending
    // is checked.
    const QString label = QStringLiteral("installer/") + HostLogSources::installRootSlug(root);
    EXPECT_TRUE(label.endsWith(QStringLiteral("-install-root")));
    ASSERT_EQ(sources.size(), 5);
    EXPECT_EQ(sources[0], (LogSource{label, root + QStringLiteral("/backend/.host-unhealthy"), false, std::nullopt}));
    EXPECT_EQ(sources[1], (LogSource{label, root + QStringLiteral("/backend/.no-audio"), false, std::nullopt}));
    // 1 MiB is left of the 8 MiB: the larger marker is taken with that cap.
    EXPECT_EQ(sources[2], (LogSource{label, root + QStringLiteral("/backend/install-windows.log"), false, kMebibyte - 10}));
    // Absent session files are still returned as sources that are not required, and are not
    // dropped from the list.
    EXPECT_EQ(sources[3], (LogSource{QStringLiteral("host_session"), session + QStringLiteral("/tap-events"), false, std::nullopt}));
    EXPECT_EQ(sources[4], (LogSource{QStringLiteral("host_session"), session + QStringLiteral("/mashup-history"), false, std::nullopt}));
}

TEST(HostLogSourcesTest, InstallRootSlug)
{
    // Letters become lower case, and a run of other characters turns into one hyphen, so the colon
    // and backslash after C give a single one. Hyphens at the ends are dropped.
    EXPECT_EQ(HostLogSources::installRootSlug(QStringLiteral("/Opt/Quorbel Beta/")), QStringLiteral("opt-quorbel-beta"));
    EXPECT_EQ(HostLogSources::installRootSlug(QStringLiteral("C:\\Program Files\\Quorbel")), QStringLiteral("c-program-files-quorbel"));
    // Nothing usable remains of this path, so a fixed word keeps the slug from being empty.
    EXPECT_EQ(HostLogSources::installRootSlug(QStringLiteral("///")), QStringLiteral("root"));
}

}  // namespace
