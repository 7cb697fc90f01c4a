#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The real program, as `make run` starts it, without a display.
TEST(HostProgram, StartsOffscreenAndBootsTheInstallIdentity)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QUORBEL_APP_PROGRAM_PATH), {});
    ASSERT_TRUE(program.waitForStarted(10000));

    // The identity boot is the first step of start-up: its preference file proves the library ran.
    // The id and the class are two writes, so the file may show the first one alone for a moment.
    const QString preferences = home.filePath(QStringLiteral("data/Quorbel/Quorbel/preferences.json"));
    const auto storedText = [&] {
        QFile file(preferences);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray storedClass = "\"quorbel_install_class\": \"real\"";
    const QDeadlineTimer deadline(20000);
    while (!storedText().contains(storedClass) && !deadline.hasExpired() && program.state() == QProcess::Running)
        program.waitForFinished(100);
    EXPECT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
    ASSERT_TRUE(QFile::exists(preferences));
    const QByteArray text = storedText();
    EXPECT_TRUE(text.contains(storedClass)) << text.toStdString();

    program.terminate();
    EXPECT_TRUE(program.waitForFinished(10000));
}

}  // namespace
