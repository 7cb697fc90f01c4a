#include "demo_engine.h"
#include "engine_sim.h"
#include "support/task_runner.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Starts the real program without a display, with `home` as its home folder,
// and with a session bus that cannot be reached, so its keyring never prompts.
void startProgram(QProcess& program, const QTemporaryDir& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Set, not unset: without an address the bus library may start a bus of its own.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QUORBEL_APP_PROGRAM_PATH), {});
}

// The real program, as `make run` starts it, without a display.
TEST(HostProgram, StartsOffscreenAndBootsTheInstallIdentity)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess program;
    startProgram(program, home);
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

// The real program against the test engine: it dials the saved address,
// sends its cold-open burst and heartbeats, and rejoins an engine that stops
// and comes back.
TEST(HostProgram, ConnectsToTheSavedEngineAndRejoinsItAfterARestart)
{
    EngineSim sim;
    const DemoEngine demo(sim);
    ASSERT_TRUE(sim.listen(0));
    const quint16 port = sim.port();

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("data/Quorbel/Quorbel"))));
    QFile preferences(home.filePath(QStringLiteral("data/Quorbel/Quorbel/preferences.json")));
    ASSERT_TRUE(preferences.open(QIODevice::WriteOnly));
    preferences.write(QStringLiteral("{\"quorbel_server_address\": \"127.0.0.1:%1\"}").arg(port).toUtf8());
    preferences.close();

    QProcess program;
    startProgram(program, home);
    ASSERT_TRUE(program.waitForStarted(10000));

    EXPECT_TRUE(TestSupport::waitUntil([&] { return !sim.receivedActions(QStringLiteral("get_engine_state")).empty(); }, 30000))
        << "no cold-open burst";
    EXPECT_TRUE(TestSupport::waitUntil([&] { return sim.receivedActions(QStringLiteral("get_playback_state")).size() >= 2; }, 15000))
        << "no heartbeats";
    const int connectionsBefore = sim.connectionCount();

    sim.stop();
    TestSupport::settleFor(1000);  // the engine stays away a while
    ASSERT_TRUE(sim.listen(port));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return sim.connectionCount() > connectionsBefore; }, 60000))
        << "the engine was not rejoined";
    EXPECT_EQ(program.state(), QProcess::Running);

    program.terminate();
    EXPECT_TRUE(program.waitForFinished(10000));
}

}  // namespace
