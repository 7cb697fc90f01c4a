// A fresh 50,000-row page landing in a song list: decoding it (on a worker),
// applying it to the store and the list model, and the first paint of the
// rows in view of a 1280 x 800 list; then a 100-row page appended to it.
// The rows come from the synthetic library that engine_sim serves.
#include "library_query_responder.h"
#include "models/clip/query_clip_row.h"
#include "models/library_query/clip_query.h"
#include "models/library_query/field_sort.h"
#include "platform/virtual_clock.h"
#include "services/engine_link/engine_frame_parser.h"
#include "state/library/query_library_store.h"
#include "state/library/query_reply_rows.h"
#include "widgets/library/song_list_model.h"
#include "widgets/library/song_list_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <nlohmann/json.hpp>
#include <QCoroTask>

namespace {

constexpr int kRowCount = 50'000;
constexpr int kWidth = 1280;
constexpr int kHeight = 800;

// Times every turn of the event loop: each outermost event delivery.
class TurnTimingApplication final : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (_depth++ > 0) {
            const bool handled = QApplication::notify(receiver, event);
            --_depth;
            return handled;
        }
        QElapsedTimer timer;
        timer.start();
        const bool handled = QApplication::notify(receiver, event);
        --_depth;
        const qint64 turnNs = timer.nsecsElapsed();
        longestTurnNs = std::max(longestTurnNs, turnNs);
        allTurnsNs += turnNs;
        return handled;
    }

    void resetTurns()
    {
        longestTurnNs = 0;
        allTurnsNs = 0;
    }

    qint64 longestTurnNs = 0;
    qint64 allTurnsNs = 0;

private:
    int _depth = 0;
};

TurnTimingApplication& application()
{
    static int argc = 1;
    static char name[] = "song_list_bench";
    static char* argv[] = {name, nullptr};
    static TurnTimingApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new TurnTimingApplication(argc, argv);
    }();
    return *app;
}

ClipQuery libraryQuery()
{
    return ClipQuery(ClipQuery::Parts{
        .fields = {QStringLiteral("identity"), QStringLiteral("readiness"), QStringLiteral("curation"),
                   QStringLiteral("metrics")},
        .scope = QueryScope::catalog(),
        .sort = {std::make_shared<const FieldSort>(QStringLiteral("added_at"), SortDirection::desc)},
    });
}

// The engine's answer to a query for `rows` songs from `offset`.
const std::string& replyText(int offset, int rows)
{
    static std::map<std::pair<int, int>, std::string> texts;
    std::string& text = texts[{offset, rows}];
    if (text.empty()) {
        static const LibraryQueryResponder responder(kRowCount + 100);
        OrderedJson query = nlohmann::ordered_json::parse(libraryQuery().toCanonicalJson().toStdString());
        query["page"] = {{"offset", offset}, {"limit", rows}};
        text = responder.answer(query).dump();
    }
    return text;
}

QCoro::Task<EngineFrame> answered(EngineFrame reply)
{
    co_return reply;
}

// A store whose engine answers at once with the frame given to `answerWith`.
struct SongList {
    SongList()
        : store([this](OrderedJson, std::chrono::milliseconds) { return answered(*next); }, clock)
        , model(&store)
    {
        view.setModel(&model);
        view.resize(kWidth, kHeight);
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.show();
        QApplication::processEvents();
    }

    void answerWith(const std::string& text) { next.emplace(parser.parse(text).value()); }

    void waitForRows(qsizetype count)
    {
        while (store.rows().size() != count)
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        QApplication::processEvents();  // the view's own layout pass
    }

    qint64 paintNs()
    {
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        QElapsedTimer timer;
        timer.start();
        view.render(&image);
        return timer.nsecsElapsed();
    }

    VirtualClock clock;
    EngineFrameParser parser;
    std::optional<EngineFrame> next;
    QueryLibraryStore store;
    SongListModel model;
    SongListView view;
};

double milliseconds(qint64 ns)
{
    return double(ns) / 1e6;
}

// Parsing the reply text: the engine link's share, before the store sees it.
void BM_ParseFreshPage(benchmark::State& state)
{
    const std::string& text = replyText(0, kRowCount);
    EngineFrameParser parser;
    for (auto _ : state) {
        auto frame = parser.parse(text);
        benchmark::DoNotOptimize(frame.ok());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}

// Decoding its rows: done on a worker thread when the page lands.
void BM_DecodeFreshPage(benchmark::State& state)
{
    EngineFrameParser parser;
    const EngineFrame frame = parser.parse(replyText(0, kRowCount)).value();
    for (auto _ : state) {
        QueryReplyRows rows = QueryReplyRows::decode(frame);
        benchmark::DoNotOptimize(rows.rows.size());
    }
}

// The event-loop thread's work while a fresh page lands (the store's apply,
// the model and the view's layout) and the first paint; the worker's decode
// is reported beside it. Timed by hand: waiting for the worker is not work.
void BM_ApplyFreshPageAndFirstPaint(benchmark::State& state)
{
    TurnTimingApplication& app = application();
    const std::string& text = replyText(0, kRowCount);
    std::vector<double> applyMs;
    std::vector<double> paintMs;
    std::vector<double> landingMs;
    std::vector<double> longestTurnMs;
    for (auto _ : state) {
        auto list = std::make_unique<SongList>();
        list->answerWith(text);
        app.resetTurns();

        QElapsedTimer timer;
        timer.start();
        QCoro::Task<> landing = list->store.setQuery(libraryQuery());
        const qint64 startedNs = timer.nsecsElapsed();  // the request and the hand-off to the worker
        list->waitForRows(kRowCount);
        const qint64 landedNs = timer.nsecsElapsed();
        const qint64 paintNs = list->paintNs();

        const double apply = milliseconds(startedNs + app.allTurnsNs);
        applyMs.push_back(apply);
        paintMs.push_back(milliseconds(paintNs));
        landingMs.push_back(milliseconds(landedNs));
        longestTurnMs.push_back(milliseconds(std::max(startedNs, app.longestTurnNs)));
        state.SetIterationTime((apply + milliseconds(paintNs)) / 1000.0);
        list.reset();
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    state.counters["apply_ms"] = median(applyMs);
    state.counters["paint_ms"] = median(paintMs);
    state.counters["landing_wall_ms"] = median(landingMs);
    state.counters["longest_turn_ms"] = median(longestTurnMs);
    state.counters["worst_turn_ms"] = *std::max_element(longestTurnMs.begin(), longestTurnMs.end());
}

void BM_AppendPageToFiftyThousand(benchmark::State& state)
{
    TurnTimingApplication& app = application();
    double turnMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<SongList>();
        list->answerWith(replyText(0, kRowCount));
        QCoro::Task<> first = list->store.setQuery(libraryQuery());
        list->waitForRows(kRowCount);
        list->answerWith(replyText(kRowCount, 100));
        app.resetTurns();
        state.ResumeTiming();

        QCoro::Task<> page = list->store.loadMore();
        list->waitForRows(kRowCount + 100);

        state.PauseTiming();
        turnMs = std::max(turnMs, milliseconds(app.longestTurnNs));
        list.reset();
        state.ResumeTiming();
    }
    state.counters["longest_turn_ms"] = turnMs;
}

}  // namespace

BENCHMARK(BM_ParseFreshPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeFreshPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyFreshPageAndFirstPaint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_AppendPageToFiftyThousand)->Unit(benchmark::kMillisecond)->Iterations(20);
