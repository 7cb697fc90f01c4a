// A 50,000-file library scan as the engine reports it: started, a progress
// event per file, a localize progress event per file with every 50th one
// failing, and completed. Each event goes through the engine client's way
// in (text frame, parse, push routing) to the library progress feed and the
// scan store the onboarding screens follow. Reported: the cost per event and
// the longest single event. A second run does the same with the first-run
// wizard on screen following the scan, its screen painted after every
// 500th event.
#include "benchmarks_with_application.h"
#include "platform/virtual_clock.h"
#include "services/app_log/app_logger.h"
#include "services/discovery/host_identity.h"
#include "services/engine_link/web_socket_service.h"
#include "services/identity/install_identity.h"
#include "services/library/library_progress_feed.h"
#include "state/scan_library_store.h"
#include "utils/app_log.h"
#include "utils/json_writer.h"
#include "widgets/onboarding/onboarding_wizard.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

// One scan comes to 100,002 events: two per file, plus the start and the completion.
constexpr int kFiles = 50000;

// Adds what the events have in common. The shared progress_event_id makes them all part of one
// scan.
QString push(OrderedJson fields)
{
    fields["event"] = "scan_progress";
    fields["progress_event_id"] = "scan-1";
    return JsonWriter::compactText(fields);
}

// Built once and shared by both benchmarks, which fetch it before their loops so that writing the
// JSON is not measured.
const QStringList& scanEvents()
{
    static const QStringList events = [] {
        QStringList list;
        list.append(push({{"stage", "started"}, {"total", kFiles}, {"files_found", kFiles}, {"directory", "/home/me/Music"}}));
        // Indexes start at 1, so the last one equals the total. Every seventh file is a no_match,
        // 7,142 in all, which agrees with the matched count of 42,858 in the closing summary.
        for (int i = 1; i <= kFiles; ++i)
            list.append(push({{"stage", "progress"}, {"index", i}, {"total", kFiles},
                              {"file", "/home/me/Music/Artist " + std::to_string(i % 400) + "/Song " + std::to_string(i) + ".mp3"},
                              {"result_status", i % 7 == 0 ? "no_match" : "matched"}}));
        for (int i = 1; i <= kFiles; ++i) {
            // The two counts are running totals that add up to the index: event 49 has 49
            // localized and 0 failed, event 50 has 49 and 1, and the last has 49,000 and 1,000.
            OrderedJson event = {{"stage", "localize_progress"}, {"index", i}, {"total", kFiles},
                                 {"clip_id", "Artist " + std::to_string(i % 400) + " - Song " + std::to_string(i)},
                                 {"localized", i - i / 50}, {"failed", i / 50}};
            if (i % 50 == 0)
                event["error_message"] = "decoder failed on frame " + std::to_string(i);
            list.append(push(std::move(event)));
        }
        list.append(push({{"stage", "completed"}, {"summary", {{"scanned", kFiles}, {"matched", kFiles - kFiles / 7}}}}));
        return list;
    }();
    return events;
}

// Members are built in declaration order, and later ones use earlier ones: the logger needs the
// folder, clock and identity, and the feed needs the service. Keep that order when adding a
// member.
struct ScanClient {
    ScanClient()
    {
        AppLog::use(&logger);
        feed.followScan(scan);
    }
    // The global log must let go of the logger before the members are destroyed, or it would keep
    // a dangling pointer.
    ~ScanClient() { AppLog::use(nullptr); }

    QTemporaryDir folder;
    VirtualClock clock;
    InstallIdentity installIdentity;
    AppLogger logger{folder.filePath(QStringLiteral("app_log")), clock, installIdentity};
    HostIdentity hostIdentity{clock};
    WebSocketService service{clock, hostIdentity};
    LibraryProgressFeed feed{service, {}};
    ScanLibraryStore scan;
};

void BM_ScanOf50000Files(benchmark::State& state)
{
    ScanClient client;
    const QStringList& events = scanEvents();
    qint64 longestNs = 0;
    qint64 totalNs = 0;
    for (auto _ : state) {
        // Each iteration replays the same events, so the store has to start again from its initial
        // state.
        client.scan.reset();
        QElapsedTimer timer;
        for (const QString& event : events) {
            // Restarted for each event, so the sums hold only the time inside receiveTextFrame.
            // Work left for the event loop runs in processEvents below and is not in these
            // counters, though it is in the benchmark's own time.
            timer.start();
            client.service.receiveTextFrame(event);
            const qint64 spent = timer.nsecsElapsed();
            longestNs = std::max(longestNs, spent);
            totalNs += spent;
        }
        QCoreApplication::processEvents();
    }
    // Looks at the state after the last iteration; a scan that stopped short is reported as an
    // error.
    if (client.scan.stage() != ScanStage::completed)
        state.SkipWithError("the scan did not complete");
    state.counters["events"] = double(events.size());
    // Nanoseconds to microseconds, averaged over all iterations: three runs of 100,002 events
    // divide by 300,006.
    state.counters["us_per_event"] = double(totalNs) / 1e3 / (double(state.iterations()) * double(events.size()));
    state.counters["longest_event_ms"] = double(longestNs) / 1e6;
}
BENCHMARK(BM_ScanOf50000Files)->Unit(benchmark::kMillisecond)->Iterations(3);

// Paints fall on positions 0, 500 and so on up to 100,000, which makes 201 per scan, the first
// right after the started event.
constexpr int kEventsPerPaint = 500;

void BM_ScanOf50000FilesWithWizardShown(benchmark::State& state)
{
    ScanClient client;
    PublishedValue<EngineCapabilityReport> capabilities;
    OnboardingWizardInputs inputs;
    // The wizard is handed pointers into the client and to capabilities, so both are declared
    // before it and outlive it.
    inputs.progress = &client.scan.progress();
    OnboardingWizardServices services;
    services.clock = &client.clock;
    services.capabilities = &capabilities;
    OnboardingWizard wizard(std::move(inputs), std::move(services));
    wizard.resize(1280, 800);
    wizard.show();
    const QStringList& events = scanEvents();
    qint64 longestNs = 0;
    qint64 longestPaintNs = 0;
    qint64 totalNs = 0;
    // Sampled at each paint and kept once true, because the screen may have moved on by the time
    // the loop ends.
    bool sawScanning = false;
    for (auto _ : state) {
        client.scan.reset();
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        for (qsizetype i = 0; i < events.size(); ++i) {
            timer.start();
            client.service.receiveTextFrame(events.at(i));
            const qint64 spent = timer.nsecsElapsed();
            longestNs = std::max(longestNs, spent);
            totalNs += spent;
            if (i % kEventsPerPaint == 0) {
                sawScanning |= wizard.screen() == OnboardingScreen::scanning;
                // The event's time has already been taken, so the same timer can measure the paint
                // apart from it. repaint() draws at once, where update() would only queue the
                // drawing.
                timer.start();
                wizard.repaint();
                longestPaintNs = std::max(longestPaintNs, timer.nsecsElapsed());
            }
        }
        QCoreApplication::processEvents();
    }
    // Without this check the figures could come from a wizard that was not following the scan.
    if (!sawScanning)
        state.SkipWithError("the wizard never showed the scanning screen");
    state.counters["events"] = double(events.size());
    state.counters["us_per_event"] = double(totalNs) / 1e3 / (double(state.iterations()) * double(events.size()));
    state.counters["longest_event_ms"] = double(longestNs) / 1e6;
    state.counters["longest_paint_ms"] = double(longestPaintNs) / 1e6;
}
BENCHMARK(BM_ScanOf50000FilesWithWizardShown)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    // A full QApplication, since the second benchmark shows a widget.
    return runBenchmarksWithApplication<QApplication>(argc, argv);
}
