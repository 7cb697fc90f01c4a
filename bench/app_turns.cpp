// The application as the host starts it, against engine_sim serving a mix of
// a given number of sections: how long the event loop's thread is kept busy
// while the mix arrives (at the cold open, again as a pushed mix view, and
// as a new mix of the same size with the mix tab open),
// how long until the shell first paints, the resident memory once the mix is
// held, and what a frame costs with the mix tab open while it follows the
// playhead. Each mix size runs in a process of its own, so memory and
// start-up are measured from scratch. The anchor is a bare simdjson parse of
// a mix of the same size in the same run.
//
//   app_turns                   every size: 1,000 / 6,000 / 12,000 sections and a 10 MB mix
//   app_turns --sections N      one size, one line of figures

#include "demo_mix.h"
#include "main/app_entry_point.h"
#include "main/app_startup.h"
#include "platform/channel_names.h"
#include "platform/json_file_preference_store.h"
#include "platform/local_method_channel_messenger.h"
#include "platform/method_call_result.h"
#include "services/discovery/server_address_settings.h"
#include "services/engine_link/web_socket_service.h"
#include "state/account_store.h"
#include "state/arrival_store.h"
#include "state/mix_store.h"
#include "utils/json_writer.h"
#include "widgets/shell/app_shell.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <QCoroTask>
#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <nlohmann/json.hpp>
#include <vector>

extern "C" int quorbel_app_attach(const QuorbelHostContext* context);

namespace {

constexpr int kTurnTickMs = 1;
constexpr int kFollowMs = 4000;
constexpr int kWaitMs = 120'000;
constexpr std::size_t kTenMegabytes = 10'000'000;

double msSince(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Times what the widgets do: the first paint under the shell, and each
// repaint of the window (one frame: every widget that changed, painted).
class TimedApplication final : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        // With the trace on, each delivery on this thread that took more than 4 ms of its CPU, or 10 ms
        // of wall time, is printed with its receiver's chain of parents: CPU time, unlike the gaps, holds
        // on a loaded machine, and wall time well beyond it shows the thread waiting.
        if (_tracing && _depth == 0 && QThread::currentThread() == thread()) {
            const QEvent::Type traced = event->type();
            const QPointer<QObject> target(receiver);  // the delivery may delete it
            ++_depth;
            const double cpuBefore = threadCpuMs();
            const double wallBefore = msSince(sinceAttach);
            const rusage usageBefore = threadUsage();
            const bool handled = notify(receiver, event);
            --_depth;
            const double cpu = threadCpuMs() - cpuBefore;
            const double wall = msSince(sinceAttach) - wallBefore;
            if (cpu > 4 || wall > 10) {
                const rusage usage = threadUsage();
                QByteArray name = target ? target->metaObject()->className() : "(deleted)";
                for (QObject* up = target ? target->parent() : nullptr; up; up = up->parent())
                    name += QByteArray("<") + up->metaObject()->className();
                // Waits (voluntary switches), preemptions and page faults say where wall time beyond the CPU went.
                std::fprintf(stderr, "delivery cpu %.1f ms wall %.1f ms at %.0f (waits %ld, preempted %ld, faults %ld/%ld): %s event %d\n",
                             cpu, wall, wallBefore, usage.ru_nvcsw - usageBefore.ru_nvcsw,
                             usage.ru_nivcsw - usageBefore.ru_nivcsw, usage.ru_minflt - usageBefore.ru_minflt,
                             usage.ru_majflt - usageBefore.ru_majflt, name.constData(), int(traced));
            }
            return handled;
        }
        const QEvent::Type type = event->type();
        if (type == QEvent::Paint && firstShellPaintMs < 0 && underShell(receiver))
            firstShellPaintMs = msSince(sinceAttach);
        if (type != QEvent::UpdateRequest || !receiver->isWidgetType() || !static_cast<QWidget*>(receiver)->isWindow())
            return QApplication::notify(receiver, event);
        QElapsedTimer frame;
        frame.start();
        const bool handled = QApplication::notify(receiver, event);
        if (timingFrames)
            frameMs.push_back(msSince(frame));
        return handled;
    }

    QElapsedTimer sinceAttach;
    double firstShellPaintMs = -1;
    bool timingFrames = false;
    std::vector<double> frameMs;

private:
    static rusage threadUsage()
    {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return usage;
    }
    static double threadCpuMs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    }
    const bool _tracing = qEnvironmentVariableIsSet("APP_TURNS_TRACE");
    int _depth = 0;

    static bool underShell(QObject* receiver)
    {
        for (QObject* object = receiver; object; object = object->parent()) {
            if (qobject_cast<AppShell*>(object))
                return true;
        }
        return false;
    }
};

// The longest stretch in which a 1 ms timer on the event loop's thread could
// not fire: the longest turn of the loop, to about a millisecond.
class TurnMeter final {
public:
    TurnMeter()
    {
        _tick.setTimerType(Qt::PreciseTimer);
        _tick.setInterval(kTurnTickMs);
        QObject::connect(&_tick, &QTimer::timeout, [this] {
            const double now = msSince(_clock);
            _longestMs = std::max(_longestMs, now - _lastMs);
            if (now - _lastMs > 5 && qEnvironmentVariableIsSet("APP_TURNS_TRACE"))
                std::fprintf(stderr, "gap %.1f ms ending at %.1f\n", now - _lastMs, now);
            _lastMs = now;
        });
        _clock.start();
        _tick.start();
    }

    void restart()
    {
        _lastMs = msSince(_clock);
        _longestMs = 0;
    }
    [[nodiscard]] double longestMs() const { return std::max(0.0, _longestMs - kTurnTickMs); }

private:
    QTimer _tick;
    QElapsedTimer _clock;
    double _lastMs = 0;
    double _longestMs = 0;
};

// Runs the event loop itself (not `processEvents` in a loop, which would
// hold timers back) until `condition` holds or `timeoutMs` passes.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = kWaitMs)
{
    if (condition())
        return true;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    check.start(2);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return condition();
}

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A size line of /proc/self/status ("VmRSS:", "VmHWM:") in MB.
double statusMegabytes(const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

std::string generatedMixText(int sections)
{
    const std::vector<DemoMix::Section> mix = DemoMix::generatedSections(sections);
    return JsonWriter::compact(DemoMix::mixContent(mix, DemoMix::generatedDirectory(mix), 0));
}

// The best of three bare parses of a mix of this size, in milliseconds.
double bareParseMs(const std::string& text)
{
    simdjson::dom::parser parser;
    const simdjson::padded_string padded(text);
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        simdjson::dom::element root;
        if (parser.parse(padded).get(root) != simdjson::SUCCESS)
            return -1;
        best = std::min(best, msSince(timer));
    }
    return best;
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(fraction * double(values.size())))];
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

int measureOne(TimedApplication& app, int sections)
{
    QTextStream err(stderr);
    const quint16 port = freePort();
    // It answers in the order it is asked, as an engine does: the shell's first
    // paint waits for every reply the cold open asks for ahead of the capabilities.
    QProcess engine;
    engine.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    engine.start(QStringLiteral(APP_TURNS_ENGINE_SIM),
                 {QStringLiteral("--port"), QString::number(port), QStringLiteral("--art-port"), QStringLiteral("0"),
                  QStringLiteral("--mix-sections"), QString::number(sections), QStringLiteral("--remix-action")});
    if (!engine.waitForStarted()) {
        err << "app_turns: engine_sim did not start" << Qt::endl;
        return 1;
    }
    const auto stopEngine = qScopeGuard([&engine] {
        engine.kill();
        engine.waitForFinished();
    });
    bool listening = false;
    for (int attempt = 0; attempt < 200 && !listening; ++attempt) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        listening = probe.waitForConnected(100);
        if (!listening)
            QThread::msleep(50);
    }
    if (!listening) {
        err << "app_turns: engine_sim is not listening" << Qt::endl;
        return 1;
    }

    {
        JsonFilePreferenceStore preferences(JsonFilePreferenceStore::defaultPath());
        QCoro::waitFor(preferences.setString(ServerAddressSettings::kKey, QStringLiteral("127.0.0.1:") + QString::number(port)));
        QCoro::waitFor(preferences.setString(ArrivalStore::kRoleKey, QStringLiteral("host")));
        QCoro::waitFor(preferences.setBool(ArrivalStore::kResolvedKey, true));
        QCoro::waitFor(preferences.setString(AccountStore::kGuidKey, QStringLiteral("a0000000-0000-4000-8000-000000000001")));
    }

    TurnMeter turns;
    LocalMethodChannelMessenger messenger;
    // An empty keyring, as a desktop's would be for a fresh profile.
    messenger.setMethodCallHandler(QString::fromLatin1(ChannelNames::kTokenVault),
                                   [](const QString&, const QVariant&, MethodChannelMessenger::Reply reply) {
                                       reply(MethodCallResult::success());
                                   });
    QMainWindow window;
    window.resize(1280, 800);
    QuorbelEventErrorHook hook = nullptr;
    const QuorbelHostContext context{kQuorbelHostAbiVersion, &window, &messenger, &hook};
    app.sinceAttach.start();
    if (quorbel_app_attach(&context) != 0) {
        err << "app_turns: the application did not attach" << Qt::endl;
        return 1;
    }
    window.show();

    const AppStartup* startup = window.findChild<AppStartup*>();
    const auto mixStore = [startup] { return startup ? startup->providers().find<MixStore>() : nullptr; };
    const auto link = [startup] { return startup ? startup->providers().find<WebSocketService>() : nullptr; };
    if (!waitUntil([&] { return mixStore() && mixStore()->isConnected(); })) {
        err << "app_turns: the link did not connect" << Qt::endl;
        return 1;
    }
    // The cold open asks for the mix right after the hand-shake.
    const double connectedMs = msSince(app.sinceAttach);
    turns.restart();
    if (!waitUntil([&] { return mixStore()->segments().size() == sections; })) {
        err << "app_turns: the mix did not arrive" << Qt::endl;
        return 1;
    }
    std::fprintf(stderr, "app_turns: connected at %.1f ms, mix held at %.1f ms\n", connectedMs, msSince(app.sinceAttach));
    // As for the push and the change below: the turn in which the store takes
    // the mix ends only after it, and the screens then show it.
    runFor(500);
    const double coldTurnMs = turns.longestMs();
    if (!waitUntil([&] { return app.firstShellPaintMs >= 0; })) {
        err << "app_turns: the shell never painted" << Qt::endl;
        return 1;
    }
    AppShell* shell = window.findChild<AppShell*>();
    shell->selectTabByLabel(AppShell::kLiveMix);
    runFor(500);
    const double residentMb = statusMegabytes("VmRSS:");

    // A seek into another section: the engine pushes its view of the mix
    // again, which repeats the segments held; it is read in full all the same.
    QObject pushSeen;
    bool pushed = false;
    link()->subscriptions().subscribe(QStringLiteral("mix_view_updated"), &pushSeen, [&pushed](const EngineFrame&) {
        pushed = true;
        return false;
    });
    const QList<MixSegmentView>& held = mixStore()->segments();
    const double target = held.at(held.size() / 2).startDownbeat + 0.5;
    turns.restart();
    link()->send(OrderedJson{{"action", "transport_seek_downbeat"}, {"downbeat", target}});
    waitUntil([&pushed] { return pushed; }, 20'000);
    // The screens catch up with the view before the turn is read.
    runFor(500);
    const double pushTurnMs = turns.longestMs();

    app.frameMs.clear();
    app.timingFrames = true;
    runFor(kFollowMs);
    app.timingFrames = false;

    // A new mix of the same size, pushed with the mix tab open: the timeline
    // takes new content, not a repeat.
    const QList<MixSegmentView> before = mixStore()->segments();
    turns.restart();
    link()->send(OrderedJson{{"action", "demo_remix"}});
    const bool changed = waitUntil([&] { return !mixStore()->segments().isSharedWith(before); }, 20'000);
    runFor(500);
    const double changeTurnMs = turns.longestMs();

    // Before the anchor, whose writing would raise it.
    const double peakMb = statusMegabytes("VmHWM:");
    // The anchor is made last: writing a mix this long would leave the heap
    // (and the resident size read above) as large as the writing needed.
    const std::string mixText = generatedMixText(sections);
    const double anchorMs = bareParseMs(mixText);
    std::printf("%8d %9.1f %9.2f %10.1f %10.1f %11.1f %11.1f %9.1f %9.1f %8zu %9.2f %9.2f\n", sections,
                double(mixText.size()) / 1e6, anchorMs, coldTurnMs, pushed ? pushTurnMs : -1.0, changed ? changeTurnMs : -1.0,
                app.firstShellPaintMs, residentMb, peakMb, app.frameMs.size(),
                percentile(app.frameMs, 0.5), percentile(app.frameMs, 1.0));
    std::fflush(stdout);
    return 0;
}

int sectionsForTenMegabytes()
{
    const int probe = 1000;
    const double perSection = double(generatedMixText(probe).size()) / probe;
    return int(double(kTenMegabytes) / perSection);
}

int runAll(const QString& self)
{
    std::printf("# sections = mix size, MB = its JSON, parse = bare simdjson parse of it (anchor, ms)\n"
                "# cold/push turn = longest UI-thread turn while the mix arrives, and the screens show it, at the cold open / as a pushed view (ms)\n"
                "# change turn = the same while a new mix of that size arrives with the mix tab open (ms)\n"
                "# first paint = attach to the shell's first paint (ms), RSS in MB once the mix is held,\n"
                "# peak = the most resident at any time before the anchor (MB),\n"
                "# frames = window repaints in %d ms following with the mix tab open, median and max (ms)\n",
                kFollowMs);
    std::printf("%8s %9s %9s %10s %10s %11s %11s %9s %9s %8s %9s %9s\n", "sections", "MB", "parse", "cold turn", "push turn",
                "change turn", "first paint", "RSS", "peak", "frames", "frame p50", "frame max");
    std::fflush(stdout);
    int failures = 0;
    for (const int sections : {1000, 6000, 12000, sectionsForTenMegabytes()}) {
        QTemporaryDir home;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The application's preferences and log stay out of the user's own.
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            environment.insert(QString::fromLatin1(variable), home.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), environment.value(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(self, {QStringLiteral("--sections"), QString::number(sections)});
        child.waitForFinished(-1);
        failures += child.exitCode() != 0 ? 1 : 0;
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    TimedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("app_turns"));
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption sectionsOption(QStringLiteral("sections"), QStringLiteral("Measure one mix of this many sections."),
                                            QStringLiteral("count"));
    parser.addOption(sectionsOption);
    parser.process(app);
    if (!parser.isSet(sectionsOption))
        return runAll(QCoreApplication::applicationFilePath());
    return measureOne(app, parser.value(sectionsOption).toInt());
}
