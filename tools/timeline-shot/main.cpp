/*
 * Draws the timeline of a generated 40-section mix into PNG files, with no engine link. The ruler,
 * canvas and end column share one store, viewport and playhead, so a picture is made by changing
 * that state and grabbing a widget. Changes stay in place for later pictures unless undone, which
 * makes the order matter. The piano roll at the end reuses the store and playhead but has a
 * viewport of its own. A picture that cannot be written does not stop the others, but the exit
 * code becomes 1.
 */
#include "demo_mix.h"
#include "models/library/processing_progress.h"
#include "services/mix/mix_store_feed.h"
#include "state/library/catalog_processing_store.h"
#include "state/mix_store.h"
#include "state/published_value.h"
#include "state/roll_selection.h"
#include "state/roll_viewport_store.h"
#include "utils/timeline/roll_lane_geometry.h"
#include "utils/json_document.h"
#include "utils/json_writer.h"
#include "constants/lane_layout.h"
#include "platform/clock.h"
#include "widgets/timeline/end_column.h"
#include "widgets/timeline/piano_roll.h"
#include "widgets/timeline/roll_canvas.h"
#include "widgets/timeline/roll_ruler_bar.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <simdjson.h>

namespace {

constexpr int kSections = 40;
constexpr QSize kCanvasSize(1600, 560);

void loadMix(MixStore& store, int sections, double playhead)
{
    const std::vector<DemoMix::Section> mix = DemoMix::generatedSections(sections);
    const JsonDocument document =
        JsonDocument::parse(JsonWriter::compact(DemoMix::mixContent(mix, DemoMix::generatedDirectory(mix), playhead)));
    MixStoreFeed::applyMixContent(store, document.root().get_object().value_unsafe());
}

// One song of the sections in [from, to] is being prepared, the next one failed.
void markPreparation(CatalogProcessingStore& processing, const QList<MixSegmentView>& segments, double from, double to)
{
    // Events go in as JSON text and through the ordinary parser, so the store sees them in the
    // form fromJson reads.
    const auto push = [&processing](const std::string& json) {
        const JsonDocument event = JsonDocument::parse(json);
        processing.handleProgressEvent(ProcessingProgress::fromJson(event.root().get_object().value_unsafe()));
    };
    int marked = 0;
    for (const MixSegmentView& segment : segments) {
        // Segments that only touch the range are left out: with from at 80, one that starts at 72
        // and lasts 8 ends at 80 and is skipped, as is one starting at 120. After two marks the
        // rest are passed over.
        if (segment.startDownbeat + segment.downbeats <= from || segment.startDownbeat >= to || marked == 2)
            continue;
        const std::string clip = (segment.isTransition ? segment.fromClipId.value_or(QString()) : segment.instrumentalClipId).toStdString();
        // The counter is compared before it goes up: the first match sees 0 and is put at step 3
        // of 12, the second sees 1 and fails.
        if (marked++ == 0) {
            push(R"({"clip_id":")" + clip + R"(","stage":"started"})");
            push(R"({"clip_id":")" + clip + R"(","stage":"phase","phase":"separating","index":3,"of":12})");
        } else {
            push(R"({"clip_id":")" + clip + R"(","stage":"failed","fault":"disk_full"})");
        }
    }
}

bool save(QWidget& widget, const QDir& folder, const QString& name)
{
    const QString path = folder.filePath(name);
    // grab() renders a widget that was never shown, so no window has to be opened.
    const bool saved = widget.grab().save(path);
    std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform while QApplication is constructed, so this has to come first. A
    // platform already set in the environment is kept; otherwise offscreen lets the tool run
    // without a display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // applicationDirPath() needs the application object, so the default folder can only be worked
    // out after it exists.
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QCoreApplication::applicationDirPath() + QStringLiteral("/../shots"));
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(folder.path()));
        return 1;
    }

    constexpr double kPlayhead = 79.3;
    MixStore store;
    loadMix(store, kSections, kPlayhead);
    store.setActiveLaneOptimistic(QStringLiteral("section"));
    PublishedValue<double> playhead(kPlayhead);
    RollViewportStore viewport;

    // The page: the ruler bar over the timeline in manual views, the end column at its right edge in follow mode.
    QWidget page;
    page.resize(kCanvasSize.width(), RollRulerBar::kHeight + kCanvasSize.height());
    // The ruler, canvas and column have parents but live on the stack. Each is declared after its
    // parent, so it is destroyed first and detaches itself; declared the other way round, the
    // parent would try to delete it.
    RollRulerBar ruler(store, viewport, playhead, nullptr, &page);
    ruler.setGeometry(0, 0, kCanvasSize.width(), RollRulerBar::kHeight);
    ruler.setInteractive(true, [](double) {}, [](const QString&) {});
    RollCanvas canvas(store, viewport, playhead, nullptr, &page);
    canvas.setGeometry(0, RollRulerBar::kHeight, kCanvasSize.width(), kCanvasSize.height());
    EndColumn column(store, viewport, playhead, nullptr, Clock::system(), &canvas);
    const int laneHeight = int(pianoRollLaneHeight(kCanvasSize.height()));
    // The column is a child of the canvas, so its position counts from the canvas's top left
    // corner and needs no offset for the ruler.
    column.setGeometry(kCanvasSize.width() - laneHeight, 0, laneHeight, kCanvasSize.height());
    column.setTimelineWidth(kCanvasSize.width());
    column.setActions({[](qint64, qint64) {}, [](const OffscreenSectionTarget&) {}, [](const OffscreenSectionTarget&) {}});

    bool ok = true;
    const auto showFollowMode = [&](bool follow) {
        ruler.setVisible(!follow);
        column.setVisible(follow);
    };
    showFollowMode(true);
    // The canvas is grabbed rather than the page, as the hidden ruler would leave an empty strip
    // on top. The end column is its child and so is in the picture.
    ok &= save(canvas, folder, QStringLiteral("timeline_follow.png"));

    showFollowMode(false);
    viewport.setView(RollViewport(0.25, false, 66));
    ok &= save(page, folder, QStringLiteral("timeline_manual_zoomed_out.png"));

    // A pending switch and one vocal edit of each of three kinds are set together, so one picture
    // shows them all. Only the switch is cleared explicitly afterwards.
    store.setSwitchPending(7);
    store.setVocalEditPending(QStringLiteral("section"), QStringLiteral("seg:ref-6-s"), VocalEditKind::advance);
    store.setVocalEditPending(QStringLiteral("main"), QStringLiteral("seg:ref-6-m"), VocalEditKind::extend);
    store.setVocalEditPending(QStringLiteral("section"), QStringLiteral("seg:ref-6-o"), VocalEditKind::dismiss);
    viewport.setView(RollViewport(0.6, false, 79.5));
    ok &= save(page, folder, QStringLiteral("timeline_manual_pending_edits.png"));

    // The whole frame in a manual view, with a part selected and outlined.
    store.clearSwitchPending();

    // Sections whose songs are not ready carry a chip at their top right corner.
    CatalogProcessingStore processing;
    markPreparation(processing, store.segments(), 80, 120);
    canvas.setProcessingStore(&processing);
    viewport.setView(RollViewport(0.25, false, 80));
    ok &= save(page, folder, QStringLiteral("timeline_processing_chips.png"));
    // The processing store is declared after the canvas and so is destroyed before it; without
    // this the canvas would be left pointing at a dead store.
    canvas.setProcessingStore(nullptr);

    RollViewportStore frameViewport;
    RollSelection selection;
    PianoRollInputs inputs;
    inputs.store = &store;
    inputs.playhead = &playhead;
    inputs.viewport = &frameViewport;
    inputs.selection = &selection;
    PianoRoll roll(std::move(inputs));
    roll.resize(kCanvasSize);
    frameViewport.setView(RollViewport(0.6, false, 79.5));
    // When no main segment covers downbeat 84, nothing is selected and the picture is still taken
    // without an outline.
    const std::optional<qsizetype> part = mainSegmentAt(store.segments(), 84);
    if (part) {
        const MixSegmentView& segment = store.segments()[*part];
        SelectedRollObject selected;
        selected.kind = segment.isTransition ? RollObjectKind::transition : RollObjectKind::compseg;
        selected.compseg = segment.compsegIndex;
        selected.mainClip = segment.instrumentalClipId;
        selection.select(selected);
    }
    ok &= save(roll, folder, QStringLiteral("piano_roll_manual_selection.png"));
    // The same roll is used again, and the selection made above is not cleared for this picture.
    frameViewport.setView(RollViewport::followView());
    ok &= save(roll, folder, QStringLiteral("piano_roll_follow.png"));
    return ok ? 0 : 1;
}
