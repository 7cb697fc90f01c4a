// One frame of the mix timeline painted into a 1600×900 image, for a mix of
// 600 and of 6,000 sections: the canvas walks only the items in view after a
// binary search, so both should cost the same and stay within 4 ms. Beside
// it, what a frame does not do: building the display list (on a store or view
// change, and from scratch after new segments), and the end column's
// per-frame search for what comes next.

#include "demo_mix.h"
#include "services/mix/mix_store_feed.h"
#include "state/mix_store.h"
#include "state/published_value.h"
#include "state/roll_viewport_store.h"
#include "utils/json_document.h"
#include "utils/json_writer.h"
#include "widgets/timeline/end_column.h"
#include "widgets/timeline/roll_build_inputs.h"
#include "widgets/timeline/roll_canvas.h"
#include "widgets/timeline/roll_display_list_builder.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>
#include <simdjson.h>

namespace {

constexpr QSize kFrame(1600, 900);

void ensureApplication()
{
    static std::unique_ptr<QApplication> application;
    if (application)
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "timeline_paint_bench";
    static char* argv[] = {name, nullptr};
    application = std::make_unique<QApplication>(argc, argv);
}

// A live mix of `sections` sections with the playhead in the middle of it.
struct Timeline {
    explicit Timeline(int sections, const RollViewport& view)
    {
        canvas.resize(kFrame);
        const std::vector<DemoMix::Section> mix = DemoMix::generatedSections(sections);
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
    double middle = 0;
};

void paintFrames(benchmark::State& state, const RollViewport& view)
{
    ensureApplication();
    Timeline timeline(int(state.range(0)), view);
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

}  // namespace

BENCHMARK(BM_PaintFrameFollowing)->Arg(600)->Arg(6000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintFrameZoomedOut)->Arg(600)->Arg(6000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildOnViewChange)->Arg(600)->Arg(6000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildAfterNewSegments)->Arg(600)->Arg(6000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndColumnFrame)->Arg(600)->Arg(6000)->Unit(benchmark::kMillisecond);
