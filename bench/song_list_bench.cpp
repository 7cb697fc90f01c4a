// A fresh 50,000-row page landing in a song list: decoding it (on a worker),
// applying it to the store and the list model, and the first paint of the
// rows in view of a 1280 x 800 list; then a 100-row page appended to it; and
// the whole way from the reply's text as the socket hands it over, with the
// engine link parsing it on the event loop's thread or on its worker.
// The rows come from the synthetic library that engine_sim serves.
#include "benchmarks_with_application.h"
#include "library_query_responder.h"
#include "models/clip/query_clip_row.h"
#include "models/library_query/clip_query.h"
#include "models/library_query/field_sort.h"
#include "platform/virtual_clock.h"
#include "services/engine_link/engine_frame_parser.h"
#include "services/engine_link/engine_inbound.h"
#include "services/engine_link/link_state.h"
#include "services/engine_link/pending_request_table.h"
#include "services/library/query_clips_request.h"
#include "services/library/query_reply_rows.h"
#include "state/library/query_library_store.h"
#include "widgets/library/clip_row_tile.h"
#include "widgets/library/song_list_model.h"
#include "widgets/library/song_list_view.h"
#include "widgets/playlists/glyph_icon.h"
#include "widgets/song_detail/hide_toggle.h"

#include "turn_timing_application.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <nlohmann/json.hpp>
#include <QCoroTask>

namespace {

constexpr int kRowCount = 50'000;
constexpr int kWidth = 1280;
constexpr int kHeight = 800;

// The application `main` runs the benchmarks in.
TurnTimingApplication& application()
{
    return *static_cast<TurnTimingApplication*>(QCoreApplication::instance());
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

const QString kLinkRequestId = QStringLiteral("q1");

// The same answer as the socket hands it to the engine link: text naming its request.
const QString& linkReplyText()
{
    static const QString text = [] {
        nlohmann::ordered_json reply = nlohmann::ordered_json::parse(replyText(0, kRowCount));
        reply["request_id"] = kLinkRequestId.toStdString();
        return QString::fromStdString(reply.dump());
    }();
    return text;
}

QCoro::Task<EngineFrame> answered(EngineFrame reply)
{
    co_return reply;
}

// A store whose engine answers at once with the frame given to `answerWith`.

// Turns the event loop until the store holds `count` rows and the view has
// laid them out; a page that never lands ends the run instead of hanging it.
void waitForStoreRows(const QueryLibraryStore& store, qsizetype count)
{
    const QDeadlineTimer deadline(10'000);
    while (store.rows().size() != count) {
        if (deadline.hasExpired())
            qFatal("the song list never received its %lld rows", static_cast<long long>(count));
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    QApplication::processEvents();  // the view's own layout pass
}

struct SongList {
    SongList()
        : store(queryClipsThrough([this](OrderedJson, std::chrono::milliseconds) { return answered(*next); }), clock)
        , model(&store)
    {
        view.setModel(&model);
        view.resize(kWidth, kHeight);
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.show();
        QApplication::processEvents();
    }

    void answerWith(const std::string& text) { next.emplace(parser.parse(text).value()); }

    void waitForRows(qsizetype count) { waitForStoreRows(store, count); }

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

// The engine link's way in, kept from page to page as the application keeps
// it: its parsers' buffers are warm after the first page.
struct InboundLink {
    VirtualClock clock;
    LinkState state;
    PendingRequestTable pending;
    EngineInbound inbound{state, pending, clock};
};

// A song list whose store asks through the engine link's way in: the reply
// arrives as text and is routed to the request waiting for it.
struct LinkedSongList {
    explicit LinkedSongList(InboundLink& link)
        : link(link)
        , store(queryClipsThrough([this](OrderedJson, std::chrono::milliseconds) { return awaitReply(); }), link.clock)
        , model(&store)
    {
        view.setModel(&model);
        view.resize(kWidth, kHeight);
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.show();
        QApplication::processEvents();
    }

    QCoro::Task<EngineFrame> awaitReply()
    {
        auto waiting = std::make_shared<ReplyCompleter>();
        link.pending.insert(kLinkRequestId, waiting);
        co_return co_await waiting->settled();
    }

    // Lands the reply's text as the socket hands it over, on a turn of its own.
    void land(const QString& text)
    {
        QCoro::Task<> landing = store.setQuery(libraryQuery());
        QTimer::singleShot(0, &link.inbound, [this, &text] { link.inbound.receiveTextFrame(text); });
        waitForStoreRows(store, kRowCount);
    }

    InboundLink& link;
    QueryLibraryStore store;
    SongListModel model;
    SongListView view;
};

double milliseconds(qint64 ns)
{
    return double(ns) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median and the worst of the longest event-loop turns of the runs.
void countTurns(benchmark::State& state, const std::vector<double>& longestTurnMs)
{
    state.counters["longest_turn_ms"] = median(longestTurnMs);
    state.counters["worst_turn_ms"] = *std::max_element(longestTurnMs.begin(), longestTurnMs.end());
}

// Parsing the reply text as the socket hands it over (argument: rows): the
// engine link's share, before the store sees it. The sizes that parse in
// about 4 ms set where the link hands frames to its worker.
void BM_ParseFreshPage(benchmark::State& state)
{
    const QString text = QString::fromStdString(replyText(0, int(state.range(0))));
    EngineFrameParser parser;
    for (auto _ : state) {
        auto frame = parser.parse(text);
        benchmark::DoNotOptimize(frame.ok());
    }
    state.counters["mchars"] = double(text.size()) / double(1 << 20);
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
    state.counters["apply_ms"] = median(applyMs);
    state.counters["paint_ms"] = median(paintMs);
    state.counters["landing_wall_ms"] = median(landingMs);
    countTurns(state, longestTurnMs);
}

// The event-loop thread's work from the reply's text to the rows in the list
// model and the view laid out: the link's parse (argument 0: on this thread,
// as every frame was; 1: on the link's worker), the store's apply and the
// model. `longest_turn_ms` is the longest turn of the event loop meanwhile,
// `ui_thread_ms` all turns together; waiting for a worker is not counted.
void BM_FreshPageThroughTheLink(benchmark::State& state)
{
    TurnTimingApplication& app = application();
    const QString& text = linkReplyText();
    InboundLink link;
    if (state.range(0) == 0)
        link.inbound.setWorkerParseSize(std::numeric_limits<qsizetype>::max());
    LinkedSongList(link).land(text);  // warms the link's buffers
    std::vector<double> threadMs;
    std::vector<double> longestTurnMs;
    for (auto _ : state) {
        auto list = std::make_unique<LinkedSongList>(link);
        QApplication::processEvents();
        app.resetTurns();
        list->land(text);

        threadMs.push_back(milliseconds(app.allTurnsNs));
        longestTurnMs.push_back(milliseconds(app.longestTurnNs));
        state.SetIterationTime(milliseconds(app.allTurnsNs) / 1000.0);
        list.reset();
    }
    state.counters["ui_thread_ms"] = median(threadMs);
    countTurns(state, longestTurnMs);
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

// What the library's rows carry at their right end: the hide toggle and the
// drag handle, asked for on every paint as the library page asks.
QList<RowControl> libraryRowControls(const QueryClipRow& row, int)
{
    return {HideToggle::control(row),
            RowControl{QStringLiteral("drag"), themedOrGlyphIcon(QStringLiteral("drag-handle-symbolic"), QStringLiteral("⠿")),
                       QStringLiteral("Drag to a playlist")}};
}

// Scrolling a page at a time down the 50,000 rows and painting each page
// (argument 0: the song list with its painted rows and controls; 1: a plain
// list of the same titles, in the same run). Every page is new to the view.
void BM_ScrollPage(benchmark::State& state)
{
    SongList list;
    list.answerWith(replyText(0, kRowCount));
    QCoro::Task<> landing = list.store.setQuery(libraryQuery());
    list.waitForRows(kRowCount);
    qobject_cast<ClipRowTile*>(list.view.itemDelegate())->setControlsOf(libraryRowControls);

    QStringList titles;
    titles.reserve(kRowCount);
    for (const QueryRowPtr& row : list.store.rows())
        titles.append(ClipRowTile::textsOf(*row).title);
    QStringListModel plainModel(titles);
    QListView plain;
    plain.setUniformItemSizes(true);
    plain.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    plain.setModel(&plainModel);
    plain.resize(kWidth, kHeight);
    plain.setAttribute(Qt::WA_DontShowOnScreen);
    plain.show();
    QApplication::processEvents();

    QAbstractItemView& view = state.range(0) == 0 ? static_cast<QAbstractItemView&>(list.view) : plain;
    QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar& bar = *view.verticalScrollBar();
    const int page = view.viewport()->height();
    std::vector<double> pageMs;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        bar.setValue(bar.value() + page >= bar.maximum() ? 0 : bar.value() + page);
        view.viewport()->render(&image);
        const qint64 ns = timer.nsecsElapsed();
        pageMs.push_back(milliseconds(ns));
        state.SetIterationTime(double(ns) / 1e9);
    }
    state.counters["median_ms"] = median(pageMs);
    state.counters["max_ms"] = *std::max_element(pageMs.begin(), pageMs.end());
}

}  // namespace

BENCHMARK(BM_ParseFreshPage)->Arg(5'000)->Arg(10'000)->Arg(20'000)->Arg(kRowCount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeFreshPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyFreshPageAndFirstPaint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_FreshPageThroughTheLink)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_AppendPageToFiftyThousand)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ScrollPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(300);

int main(int argc, char** argv)
{
    return runBenchmarksWithApplication<TurnTimingApplication>(argc, argv);
}
