#include "demo_mix.h"
#include "state/mix_store.h"
#include "state/published_value.h"
#include "state/roll_viewport_store.h"
#include "utils/json_document.h"
#include "utils/json_writer.h"
#include "widgets/timeline/roll_canvas.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

constexpr int kSections = 40;
constexpr QSize kCanvasSize(1600, 560);

void loadMix(MixStore& store, int sections, double playhead)
{
    const std::vector<DemoMix::Section> mix = DemoMix::generatedSections(sections);
    const JsonDocument document =
        JsonDocument::parse(JsonWriter::compact(DemoMix::mixContent(mix, DemoMix::generatedDirectory(mix), playhead)));
    store.updateMixContent(document.root().get_object().value_unsafe());
}

bool save(QWidget& widget, const QDir& folder, const QString& name)
{
    const QString path = folder.filePath(name);
    const bool saved = widget.grab().save(path);
    std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QCoreApplication::applicationDirPath() + QStringLiteral("/../shots"));
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(folder.path()));
        return 1;
    }

    constexpr double kPlayhead = 41.3;
    MixStore store;
    loadMix(store, kSections, kPlayhead);
    store.setActiveLaneOptimistic(QStringLiteral("section"));
    PublishedValue<double> playhead(kPlayhead);
    RollViewportStore viewport;

    bool ok = true;
    RollCanvas canvas(store, viewport, playhead);
    canvas.resize(kCanvasSize);
    ok &= save(canvas, folder, QStringLiteral("timeline_follow.png"));

    viewport.setView(RollViewport(0.25, false, 20));
    ok &= save(canvas, folder, QStringLiteral("timeline_zoomed_out.png"));

    store.setSwitchPending(5);
    viewport.setView(RollViewport(0.6, false, 52));
    ok &= save(canvas, folder, QStringLiteral("timeline_switch_pending.png"));
    return ok ? 0 : 1;
}
