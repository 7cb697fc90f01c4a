// One frame of the mix timeline painted into a 1600×900 image, for a mix of
// 1,000, 6,000 and 12,000 sections: the canvas walks only the items in view
// after a binary search, so all should cost the same. Beside it, what a frame
// does not do: building the display list (on a store or view change, and from
// scratch after new segments); choosing the lanes' halves for a new mix; the
// end column's per-frame search for what comes next; the paint after a
// playback report that rebuilds the list; and a whole frame of the mix
// page's timeline, with the end column and the readouts over it, as the
// window system paints it.

#include "benchmarks_with_application.h"
#include "demo_mix.h"
#include "services/mix/mix_page_stores.h"
#include "services/mix/mix_store_feed.h"
#include "state/mix_store.h"
#include "state/published_value.h"
#include "state/roll_viewport_store.h"
#include "utils/json_document.h"
#include "utils/json_writer.h"
#include "utils/provider_registry.h"
#include "utils/timeline/vocal_run_halves.h"
#include "utils/timeline/vocal_run_table_cache.h"
#include "widgets/mix_page/mix_timeline_stack.h"
#include "widgets/timeline/end_column.h"
#include "widgets/timeline/roll_build_inputs.h"
#include "widgets/timeline/roll_canvas.h"
#include "widgets/timeline/roll_display_list_builder.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>
#include <simdjson.h>

namespace {

constexpr QSize kFrame(1600, 900);
// Far past any buffer the pool makes on a loaded machine; a wait this long means none is coming.
constexpr int kBackdropWaitMs = 10000;

// Times every paint event the widgets receive while a frame is counted.
class PaintTimingApplication final : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        const bool outermost = _depth++ == 0;
        QElapsedTimer timer;
        timer.start();
        const bool handled = QApplication::notify(receiver, event);
        --_depth;
        const qint64 ns = timer.nsecsElapsed();
        if (outermost)
            turnsNs += ns;
        if (event->type() == QEvent::Paint) {
            ++paints;
            longestPaintNs = std::max(longestPaintNs, ns);
        }
        return handled;
    }

    qint64 turnsNs = 0;
    qint64 longestPaintNs = 0;
    int paints = 0;

private:
    int _depth = 0;
};

// The application `main` runs the benchmarks in.
PaintTimingApplication& ensureApplication()
{
    return *static_cast<PaintTimingApplication*>(QCoreApplication::instance());
}

std::string playbackReport(double downbeat)
{
    return JsonWriter::compact(
        DemoMix::Frame{{"current_downbeat", downbeat}, {"active_lane_id", "section"}, {"bpm", 124.0}, {"is_playing", true}});
}

void applyPlayback(MixStore& store, double downbeat)
{
    const JsonDocument report = JsonDocument::parse(playbackReport(downbeat));
    MixStoreFeed::applyPlaybackReport(store, report.root().get_object().value_unsafe(), 0, 0);
}

// A live mix of `sections` sections with the playhead in the middle of it.
struct Timeline {
    explicit Timeline(int sections, const RollViewport& view)
    {
        canvas.resize(kFrame);
        mix = DemoMix::generatedSections(sections);
        middle = mix[mix.size() / 2].start + 1.3;
        const JsonDocument document =
            JsonDocument::parse(JsonWriter::compact(DemoMix::mixContent(mix, DemoMix::generatedDirectory(mix), middle)));
        MixStoreFeed::applyMixContent(store, document.root().get_object().value_unsafe());
        store.setActiveLaneOptimistic(QStringLiteral("section"));
        playhead.publish(middle);
        viewport.setView(view.follow() ? view : RollViewport(view.zoom(), false, middle - 4));
    }

    MixStore store;
    RollViewportStore viewport;
    PublishedValue<double> playhead{0.0};
    RollCanvas canvas{store, viewport, playhead};
    std::vector<DemoMix::Section> mix;
    double middle = 0;
};

// The canvas's first paint asks for its backdrop's buffer, made on the
// background pool; the frames timed are those painted from it. Answers
// whether the buffer came: one that cannot be made leaves the backdrop
// painted straight in, and the figures would not be of what they say.
bool settleBackdrop(RollCanvas& canvas)
{
    QImage scratch(kFrame, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    canvas.paintFrame(painter, QRectF(QPointF(), kFrame));
    painter.end();
    const QDeadlineTimer deadline(kBackdropWaitMs);
    while (canvas.backdropBufferSize() != scratch.size()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

void paintFrames(benchmark::State& state, const RollViewport& view)
{
    ensureApplication();
    Timeline timeline(int(state.range(0)), view);
    if (!settleBackdrop(timeline.canvas)) {
        state.SkipWithError("the backdrop's buffer never came");
        return;
    }
    QImage image(kFrame, QImage::Format_ARGB32_Premultiplied);
    int frame = 0;
    for (auto _ : state) {
        // A frame moves the playhead a little, within what the list was built for.
        timeline.playhead.publish(timeline.middle + 0.008 * (frame++ % 100));
        QPainter painter(&image);
        timeline.canvas.paintFrame(painter, QRectF(QPointF(), kFrame));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_PaintFrameFollowing(benchmark::State& state)
{
    paintFrames(state, RollViewport::followView());
}

void BM_PaintFrameZoomedOut(benchmark::State& state)
{
    paintFrames(state, RollViewport(RollViewport::kMinZoom, false, 0));
}

void BM_RebuildOnViewChange(benchmark::State& state)
{
    ensureApplication();
    Timeline timeline(int(state.range(0)), RollViewport::followView());
    for (auto _ : state) {
        // The lanes' runs are kept while the segments list stays the same.
        timeline.viewport.setView(RollViewport::followView());
        benchmark::DoNotOptimize(timeline.canvas.displayList().originDownbeat);
    }
}

void BM_BuildAfterNewSegments(benchmark::State& state)
{
    ensureApplication();
    Timeline timeline(int(state.range(0)), RollViewport::followView());
    RollBuildInputs inputs;
    inputs.segments = timeline.store.segments();
    inputs.activeLaneId = timeline.store.activeLaneId();
    inputs.width = kFrame.width();
    inputs.height = kFrame.height();
    inputs.windowLeft = timeline.middle - 0.8;
    inputs.windowRight = inputs.windowLeft + 8;
    for (auto _ : state) {
        // A fresh builder works out every lane's runs and halves, as after a content update.
        RollDisplayListBuilder builder(&timeline.store, [](const QString&) { return false; });
        benchmark::DoNotOptimize(builder.build(inputs).originDownbeat);
    }
}

// A content update to a new mix of the same length, as a remix pushes: each
// lane's halves are chosen again, carried over from the mix shown before.
// The run tables come made, as they do with the list from its decoding; in
// the application this choosing is done there too, and the rows take it.
void BM_HalvesAfterChangedSegments(benchmark::State& state)
{
    ensureApplication();
    const int sections = int(state.range(0));
    const auto listOf = [](const std::vector<DemoMix::Section>& mix) {
        MixStore store;
        const JsonDocument document =
            JsonDocument::parse(JsonWriter::compact(DemoMix::mixContent(mix, DemoMix::generatedDirectory(mix), 0)));
        MixStoreFeed::applyMixContent(store, document.root().get_object().value_unsafe());
        return store.segments();
    };
    const QList<MixSegmentView> shown = listOf(DemoMix::generatedSections(sections));
    const QList<MixSegmentView> remixed
        = listOf(DemoMix::generatedSections(sections, [](int song) { return DemoMix::generatedSongId(song + 1); }));
    VocalRunTableCache tables;
    const VocalRunTableCache::Tables before = tables.tablesFor(shown);
    const VocalRunTableCache::Tables after = tables.tablesFor(remixed);
    std::vector<VocalRunHalves> lanes(before.size());
    std::size_t turn = 0;
    for (auto _ : state) {
        const VocalRunTableCache::Tables& next = turn++ % 2 == 0 ? after : before;
        for (std::size_t lane = 0; lane < lanes.size(); ++lane)
            lanes[lane].update(next[lane]);
        benchmark::DoNotOptimize(lanes.front().table());
    }
}

void BM_EndColumnFrame(benchmark::State& state)
{
    ensureApplication();
    Timeline timeline(int(state.range(0)), RollViewport::followView());
    EndColumn column(timeline.store, timeline.viewport, timeline.playhead);
    column.resize(221, kFrame.height());
    column.setTimelineWidth(kFrame.width());
    int frame = 0;
    for (auto _ : state) {
        timeline.playhead.publish(timeline.middle + 0.008 * (frame++ % 100));
        benchmark::DoNotOptimize(column.sectionTarget());
    }
}

// A playback report that carries the position past the end of a section
// with alternatives rebuilds the list; the paint that follows is timed.
void BM_PaintAfterPlaybackReport(benchmark::State& state)
{
    ensureApplication();
    Timeline timeline(int(state.range(0)), RollViewport::followView());
    if (!settleBackdrop(timeline.canvas)) {
        state.SkipWithError("the backdrop's buffer never came");
        return;
    }
    const auto offering = std::find_if(timeline.mix.begin() + qsizetype(timeline.mix.size() / 2), timeline.mix.end(),
                                       [](const DemoMix::Section& section) { return !section.secondaryMains.empty(); });
    const double end = offering->start + offering->length;
    QImage image(kFrame, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    timeline.canvas.paintFrame(painter, QRectF(QPointF(), kFrame));
    int report = 0;
    for (auto _ : state) {
        state.PauseTiming();
        applyPlayback(timeline.store, end + (report++ % 2 == 0 ? 0.1 : -0.1));
        state.ResumeTiming();
        timeline.canvas.paintFrame(painter, QRectF(QPointF(), kFrame));
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The mix page's timeline shown in a 1600×900 window, following the playhead:
// a frame is a step of the playhead and the paints it causes, the end column,
// the readouts and every other widget over the canvas included. Counted: the
// widgets painted per frame and the longest paint.
void BM_PageFrameFollowing(benchmark::State& state)
{
    PaintTimingApplication& app = ensureApplication();
    Timeline timeline(int(state.range(0)), RollViewport::followView());
    timeline.store.setWsStatus(MixStore::kStatusConnected);
    ProviderRegistry providers;
    MixPageStores pageStores(providers);
    QWidget window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(kFrame);
    auto* stack = new MixTimelineStack(providers, timeline.store, pageStores, timeline.playhead, {}, {}, &window);
    stack->setGeometry(QRect(QPoint(), kFrame));
    window.show();
    QApplication::processEvents();

    int frame = 0;
    std::vector<double> frameMs;
    qint64 longestPaintNs = 0;
    qint64 paints = 0;
    for (auto _ : state) {
        app.turnsNs = 0;
        app.paints = 0;
        app.longestPaintNs = 0;
        QElapsedTimer timer;
        timer.start();
        timeline.playhead.publish(timeline.middle + 0.008 * (frame++ % 100));
        qint64 ns = timer.nsecsElapsed();
        // The frame is done when the window system has had its paint.
        const QDeadlineTimer deadline(5'000);
        while (app.paints == 0 && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 1);
        QApplication::processEvents();
        ns += app.turnsNs;
        frameMs.push_back(double(ns) / 1e6);
        longestPaintNs = std::max(longestPaintNs, app.longestPaintNs);
        paints += app.paints;
        state.SetIterationTime(double(ns) / 1e9);
    }
    std::sort(frameMs.begin(), frameMs.end());
    state.counters["median_ms"] = frameMs[frameMs.size() / 2];
    state.counters["longest_paint_ms"] = double(longestPaintNs) / 1e6;
    state.counters["paints_per_frame"] = double(paints) / double(frameMs.size());
}

}  // namespace

BENCHMARK(BM_PaintFrameFollowing)->Arg(1000)->Arg(6000)->Arg(12000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintFrameZoomedOut)->Arg(1000)->Arg(6000)->Arg(12000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildOnViewChange)->Arg(1000)->Arg(6000)->Arg(12000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildAfterNewSegments)->Arg(1000)->Arg(6000)->Arg(12000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HalvesAfterChangedSegments)->Arg(1000)->Arg(6000)->Arg(12000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndColumnFrame)->Arg(1000)->Arg(6000)->Arg(12000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintAfterPlaybackReport)->Arg(1000)->Arg(6000)->Arg(12000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageFrameFollowing)->Arg(1000)->Arg(6000)->Arg(12000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(300);

int main(int argc, char** argv)
{
    return runBenchmarksWithApplication<PaintTimingApplication>(argc, argv);
}
