/*
 * Runs the built launcher as a separate process inside throwaway bundle folders and checks its
 * exit status, its error text and the script it started. A test builds a FakeBundle, fills or
 * spoils its Resources folder, hands launcherPath() to runLauncher and compares the LauncherRun
 * that comes back. A script that records its own call leaves a file beside itself, which
 * calledWith() reads. Failures of the launcher's own are expected as status 2 with a message on
 * standard error, while the script's ending is expected to become the launcher's status.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

const QString kScriptName = QStringLiteral("install-quorbel-launcher.sh");

// Records how it was called, one line per word, beside itself.
const QByteArray kRecordingStub = "printf '%s\\n' \"$0\" \"$@\" > \"$(dirname \"$0\")/called-with\"\n";

// The defaults stand for a run without a usable status: a failed start, a hang or death by a
// signal. -1 matches none of the statuses the tests expect.
struct LauncherRun {
    int exitCode = -1;
    QString standardError;
};

// A bundle in a temporary folder: a copy of the built launcher (never a link,
// which the launcher would resolve back to the build tree) in bin/, and the
// install script, when one is given, in Resources/.
class FakeBundle {
public:
    // `contentsLength`: the length the bundle folder's resolved path is padded
    // to with nested folders; 0 leaves it short.
    explicit FakeBundle(std::size_t contentsLength = 0)
    {
        // The expected messages hold these paths word for word, so they must be resolved as the
        // launcher's own are, or a temporary folder reached through a link would break the
        // comparison.
        _contents = QFileInfo(_root.path()).canonicalFilePath() + QStringLiteral("/Contents");
        // Each round adds a slash and at most 200 letters, which keeps every folder name under the
        // usual 255-byte limit. From 30 characters towards 1024 the length goes 231, 432, 633,
        // 834, then a slash and 189 letters reach 1024. With room for the slash alone the loop
        // stops, so a padded path has the asked length or one less.
        while (std::size_t(_contents.size()) + 1 < contentsLength)
            _contents += QLatin1Char('/') + QString(qMin<qsizetype>(200, qsizetype(contentsLength) - _contents.size() - 1), QLatin1Char('d'));
        QDir().mkpath(_contents + QStringLiteral("/bin"));
        QDir().mkpath(_contents + QStringLiteral("/Resources"));
        // bin/ must exist by now. QFile::copy carries the permissions over, so the copy stays
        // executable.
        QFile::copy(QStringLiteral(QUORBEL_INSTALLER_PATH), launcherPath());
    }

    [[nodiscard]] QString contents() const { return _contents; }
    [[nodiscard]] QString launcherPath() const { return _contents + QStringLiteral("/bin/install_quorbel"); }
    [[nodiscard]] QString scriptPath() const { return _contents + QStringLiteral("/Resources/") + kScriptName; }

    void writeScript(const QByteArray& body) const
    {
        // The script gets neither a #! line nor execute permission, so it runs only if the
        // launcher hands it to a shell. The file is closed on return, which puts the body on disk
        // before any launcher starts.
        QFile script(scriptPath());
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(body);
    }

    [[nodiscard]] QStringList calledWith() const
    {
        QFile record(_contents + QStringLiteral("/Resources/called-with"));
        if (!record.open(QIODevice::ReadOnly))
            return {};
        // The stub ends each word with a newline, so the split leaves one empty entry at the end.
        // "path\n\n-x\n" gives path, "", -x and "": dropping the last keeps the empty argument in
        // the middle.
        QStringList lines = QString::fromUtf8(record.readAll()).split(QLatin1Char('\n'));
        lines.removeLast();
        return lines;
    }

private:
    QTemporaryDir _root;
    QString _contents;
};

// A launcher that has not ended by then hangs: it is killed and the run fails.
constexpr int kHangCutoffMs = 60000;

LauncherRun runLauncher(const QString& program, const QStringList& arguments = {})
{
    QProcess process;
    process.start(program, arguments);
    // Also false when the program could not be started; the second wait then returns at once.
    // After a hang, that wait lets the killed process end before QProcess is destroyed.
    if (!process.waitForFinished(kHangCutoffMs)) {
        process.kill();
        process.waitForFinished(-1);
        return {};
    }
    // A launcher that itself dies of a signal ends up here, so killed_by_term needs a launcher
    // that exits normally with 143.
    if (process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

struct OutcomeCase {
    // Becomes part of the test's name, where GoogleTest takes only letters, digits and underscores
    // and wants no duplicates.
    const char* name;
    QByteArray script;
    int status;
};

class ScriptOutcome : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(ScriptOutcome, BecomesTheLaunchersExitStatus)
{
    const FakeBundle bundle;
    bundle.writeScript(GetParam().script);
    const LauncherRun run = runLauncher(bundle.launcherPath());
    EXPECT_EQ(run.exitCode, GetParam().status);
    EXPECT_EQ(run.standardError, QString());
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptOutcome,
                         ::testing::Values(OutcomeCase{"success", "exit 0\n", 0}, OutcomeCase{"exit_7", "exit 7\n", 7},
                                           OutcomeCase{"killed_by_term", "kill -TERM $$\n", 128 + 15}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InstallerLauncher, PassesItsArgumentsOnInOrderAfterTheScriptsPath)
{
    const FakeBundle bundle;
    bundle.writeScript(kRecordingStub);
    // The space would show up a split argument and the empty string a dropped one. The record must
    // hold four entries: the script's path, "a b", "" and "-x".
    const QStringList arguments = {QStringLiteral("a b"), QString(), QStringLiteral("-x")};

    const LauncherRun run = runLauncher(bundle.launcherPath(), arguments);

    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_EQ(bundle.calledWith(), QStringList{bundle.scriptPath()} + arguments)
        << "bash takes none of the arguments as an option of its own";
}

TEST(InstallerLauncher, FailsWithTheStepItCouldNotTake)
{
    {
        SCOPED_TRACE("no script in Resources");
        const FakeBundle bundle;
        const LauncherRun run = runLauncher(bundle.launcherPath(), {QStringLiteral("--unused")});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.standardError, QStringLiteral("Quorbel: this app bundle is missing its installer script (")
                                         + bundle.scriptPath() + QStringLiteral("): No such file or directory\n"));
    }
    {
        SCOPED_TRACE("its own resolved path reaches 1024 characters");
        // Contents gets 1023 or 1024 characters and /bin/install_quorbel adds 20, so the
        // launcher's path is past the limit either way.
        const FakeBundle bundle(1024);
        bundle.writeScript(kRecordingStub);
        ASSERT_GE(bundle.launcherPath().size(), 1024);
        const LauncherRun run = runLauncher(bundle.launcherPath());
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.standardError, QStringLiteral("Quorbel: the installer's own path is too long to read.\n"));
        EXPECT_TRUE(bundle.calledWith().isEmpty());
    }
    {
        SCOPED_TRACE("its own path fits, the script's does not");
        // Contents gets 999 or 1000 characters. The launcher's 20 more make at most 1020, the
        // script's 38 more at least 1037, so the limit falls between them. No script is written:
        // the length must be reported before the file is missed.
        const FakeBundle bundle(1000);
        ASSERT_LT(bundle.launcherPath().size(), 1024);
        ASSERT_GE(bundle.scriptPath().size(), 1024);
        const LauncherRun run = runLauncher(bundle.launcherPath());
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.standardError,
                  QStringLiteral("Quorbel: the installer's path is too long to use (") + bundle.contents() + QStringLiteral(").\n"));
    }
}

struct ForeignScriptCase {
    const char* name;
    // Puts something other than the bundle's own script file in its place;
    // `outside` is a folder outside the bundle holding a recording script.
    std::function<void(const FakeBundle&, const QString& outside)> plant;
    // The start of the launcher's error line, after the script's path.
    const char* failure;
};

class ForeignScript : public ::testing::TestWithParam<ForeignScriptCase> {};

TEST_P(ForeignScript, IsRefusedWithoutRunningAnything)
{
    const FakeBundle bundle;
    const QTemporaryDir outside;
    QFile stub(outside.path() + QLatin1Char('/') + kScriptName);
    ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
    stub.write(kRecordingStub);
    // Flushes the stub to disk before the launcher can meet it.
    stub.close();
    GetParam().plant(bundle, outside.path());

    const LauncherRun run = runLauncher(bundle.launcherPath());

    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.standardError.startsWith(QStringLiteral("Quorbel: this app bundle") + QString::fromUtf8(GetParam().failure)
                                             + bundle.scriptPath() + QStringLiteral(")")))
        << run.standardError.toStdString();
    EXPECT_FALSE(QFileInfo::exists(outside.path() + QStringLiteral("/called-with")));
}

INSTANTIATE_TEST_SUITE_P(
    Bundles, ForeignScript,
    ::testing::Values(
        ForeignScriptCase{"script_links_out",
                          [](const FakeBundle& bundle, const QString& outside) {
                              QFile::link(outside + QLatin1Char('/') + kScriptName, bundle.scriptPath());
                          },
                          " is missing its installer script ("},
        ForeignScriptCase{"resources_link_out",
                          [](const FakeBundle& bundle, const QString& outside) {
                              // QFile::link does not replace an existing name, so the real folder
                              // has to go first.
                              QDir(bundle.contents() + QStringLiteral("/Resources")).removeRecursively();
                              QFile::link(outside, bundle.contents() + QStringLiteral("/Resources"));
                          },
                          " is missing its installer script ("},
        ForeignScriptCase{"fifo_in_its_place",
                          [](const FakeBundle& bundle, const QString&) {
                              // Opening a FIFO for reading normally blocks until a writer comes; a
                              // launcher that did so would hang until the cutoff and come back as
                              // -1.
                              ASSERT_EQ(mkfifo(QFile::encodeName(bundle.scriptPath()).constData(), 0600), 0);
                          },
                          "'s installer script is not a regular file ("},
        ForeignScriptCase{"folder_in_its_place",
                          [](const FakeBundle& bundle, const QString&) { QDir().mkpath(bundle.scriptPath()); },
                          "'s installer script is not a regular file ("}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InstallerLauncher, OneFolderBelowTheRootIsNotABundle)
{
    const QString folder = QFileInfo(QDir::tempPath()).canonicalFilePath();
    // "/tmp" has one slash and runs the test; "/var/tmp" has two and skips it.
    if (folder.count(QLatin1Char('/')) != 1)
        GTEST_SKIP() << "the temporary folder " << folder.toStdString() << " is not one level below the root";
    const QTemporaryDir unique;
    // Borrows the unique folder's name, so runs side by side do not share a launcher file.
    const QString launcher = folder + QStringLiteral("/install_quorbel-") + QFileInfo(unique.path()).fileName();
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUORBEL_INSTALLER_PATH), launcher));

    const LauncherRun run = runLauncher(launcher);
    // The copy lies beside `unique`, not in it, so nothing else deletes it.
    QFile::remove(launcher);

    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.standardError, QStringLiteral("Quorbel: the installer is not inside an app bundle (") + folder + QStringLiteral(").\n"));
}

}  // namespace
