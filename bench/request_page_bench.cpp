// The request page of a 50,000-song library: the page state coming through
// the engine link from `engine_sim` over a real loopback socket (in chunks,
// as the engine sends it), into the store and the four panels of a
// 1280 x 800 page; then a search over the lists. `longest_turn_ms` is the
// longest turn of the event loop meanwhile.
#include "platform/virtual_clock.h"
#include "services/discovery/host_identity.h"
#include "services/engine_link/web_socket_service.h"
#include "services/guests/guest_requests.h"
#include "services/guests/request_store_requests.h"
#include "state/request_store.h"
#include "utils/detached_task.h"
#include "widgets/requests/clip_list_panel.h"
#include "widgets/requests/request_page.h"
#include "widgets/requests/request_search_bar.h"

#include "benchmarks_with_application.h"
#include "turn_timing_application.h"

#include <QCoroTask>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kLibrarySize = 50'000;

// The application `main` runs the benchmarks in.
TurnTimingApplication& application()
{
    return *static_cast<TurnTimingApplication*>(QCoreApplication::instance());
}

double milliseconds(qint64 ns)
{
    return double(ns) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <typename Condition>
void turnUntil(Condition condition, const char* what)
{
    const QDeadlineTimer deadline(60'000);
    while (!condition()) {
        if (deadline.hasExpired())
            qFatal("%s did not happen", what);
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
}

// The test engine in a process of its own, so its work of building the
// replies never counts as this event loop's, and this application's link to it.
struct RequestEngine {
    RequestEngine()
    {
        application();
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        engine.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        engine.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/engine_sim"),
                     {QStringLiteral("--port"), QString::number(port), QStringLiteral("--art-port"), QStringLiteral("0"),
                      QStringLiteral("--library-size"), QString::number(kLibrarySize)});
        turnUntil(
            [port] {
                QTcpSocket socket;
                socket.connectToHost(QHostAddress::LocalHost, port);
                return socket.waitForConnected(100);
            },
            "the test engine's start");
        service.connect(QStringLiteral("127.0.0.1"), port);
        turnUntil([this] { return service.isConnected(); }, "the connection");
    }

    ~RequestEngine()
    {
        engine.terminate();
        engine.waitForFinished(5000);
    }

    QProcess engine;
    VirtualClock clock;
    HostIdentity hostIdentity{clock};
    WebSocketService service{clock, hostIdentity};
    GuestRequests requests{service};
};

struct ShownRequestPage {
    explicit ShownRequestPage(RequestEngine& engine)
        : store(requestStoreRequests(engine.requests), [&engine] { return engine.service.isConnected(); }, engine.clock)
        , page(RequestPage::Services{&store, nullptr, nullptr, &engine.service.acsWindows(), nullptr, &engine.clock})
    {
        page.resize(1280, 800);
        page.setAttribute(Qt::WA_DontShowOnScreen);
        page.show();
        page.setActiveTab(true);
        QApplication::processEvents();
    }

    void load()
    {
        startDetached(store.loadAll(), QStringLiteral("bench"), QStringLiteral("request page load"));
        turnUntil([this] { return store.hasLoaded() && !store.isLoading(); }, "the page state");
        QApplication::processEvents();  // the views' layout pass
    }

    RequestStore store;
    RequestPage page;
};

// From the request to the four panels filled and laid out.
void BM_PageStateThroughTheLink(benchmark::State& state)
{
    TurnTimingApplication& app = application();
    RequestEngine engine;
    std::vector<double> threadMs;
    std::vector<double> longestTurnMs;
    std::vector<double> wallMs;
    for (auto _ : state) {
        auto shown = std::make_unique<ShownRequestPage>(engine);
        app.resetTurns();
        QElapsedTimer wall;
        wall.start();
        shown->load();
        wallMs.push_back(milliseconds(wall.nsecsElapsed()));
        threadMs.push_back(milliseconds(app.allTurnsNs));
        longestTurnMs.push_back(milliseconds(app.longestTurnNs));
        state.SetIterationTime(milliseconds(app.allTurnsNs) / 1000.0);
        if (shown->page.panel(RequestPage::mainSongs)->clips().size() < kLibrarySize - 10)
            state.SkipWithError("the main songs did not all arrive");
        shown.reset();
    }
    state.counters["ui_thread_ms"] = median(threadMs);
    state.counters["wall_ms"] = median(wallMs);
    state.counters["longest_turn_ms"] = median(longestTurnMs);
    state.counters["worst_turn_ms"] = *std::max_element(longestTurnMs.begin(), longestTurnMs.end());
}
BENCHMARK(BM_PageStateThroughTheLink)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// One committed search over the loaded lists (argument 0: a query that keeps
// about a fortieth of the songs; 1: clearing it again): the filter of the
// four lists and the panels following it, all in the one turn that commits.
void BM_SearchOverTheLists(benchmark::State& state)
{
    application();
    RequestEngine engine;
    ShownRequestPage shown(engine);
    shown.load();
    QLineEdit* field = shown.page.searchBar()->field();
    std::vector<double> turnMs;
    for (auto _ : state) {
        state.PauseTiming();
        field->setText(state.range(0) == 0 ? QString() : QStringLiteral("river"));
        engine.clock.advanceMs(RequestSearchBar::kDebounceMs);
        QApplication::processEvents();
        field->setText(state.range(0) == 0 ? QStringLiteral("river") : QString());
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        engine.clock.advanceMs(RequestSearchBar::kDebounceMs);  // the commit runs here
        turnMs.push_back(milliseconds(timer.nsecsElapsed()));
        state.PauseTiming();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["longest_turn_ms"] = *std::max_element(turnMs.begin(), turnMs.end());
    state.counters["shown_main_songs"] = double(shown.page.panel(RequestPage::mainSongs)->clips().size());
}
BENCHMARK(BM_SearchOverTheLists)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    return runBenchmarksWithApplication<TurnTimingApplication>(argc, argv);
}
