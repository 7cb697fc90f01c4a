/*
 * Renders two widgets in two states each and saves the four pictures as PNG files. Main fills the
 * stores with made-up data, shows a widget, lets Qt handle pending events, then grabs it. The
 * alternatives panel sits on a piano roll and is pictured with rows and then with an error; the
 * pool dialog is pictured with and without a mix status. A failed save does not stop the later
 * ones, but it makes the exit code 1.
 */
#include "demo_mix.h"
#include "services/mix/mix_status_apply.h"
#include "models/library/readiness_snapshot.h"
#include "services/engine_link/engine_frame.h"
#include "services/mix/mix_store_feed.h"
#include "state/alternatives/alternative_item.h"
#include "state/eligible_pool_store.h"
#include "state/library/library_store.h"
#include "state/mix_status_store.h"
#include "state/mix_store.h"
#include "state/published_value.h"
#include "state/readiness_store.h"
#include "state/roll_selection.h"
#include "state/roll_viewport_store.h"
#include "utils/json_document.h"
#include "utils/json_writer.h"
#include "widgets/alternatives/alternatives_panel.h"
#include "widgets/alternatives/eligible_pool_dialog.h"
#include "widgets/theme/app_theme.h"
#include "widgets/timeline/piano_roll.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <QCoroTask>
#include <simdjson.h>

namespace {

constexpr int kSections = 24;
constexpr QSize kFrameSize(1280, 520);

void loadMix(MixStore& store, double playhead)
{
    // The mix goes through JSON text and back because the store feed takes a parsed object. The
    // document stays in scope until the feed returns, as the object refers into it.
    const std::vector<DemoMix::Section> mix = DemoMix::generatedSections(kSections);
    const JsonDocument document =
        JsonDocument::parse(JsonWriter::compact(DemoMix::mixContent(mix, DemoMix::generatedDirectory(mix), playhead)));
    MixStoreFeed::applyMixContent(store, document.root().get_object().value_unsafe());
}

bool save(QWidget& widget, const QDir& folder, const QString& name)
{
    const QString path = folder.filePath(name);
    const bool saved = widget.grab().save(path);
    // Both outcomes are printed with the path, failures to stderr, so a caller can tell them apart
    // by stream.
    std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

AlternativeItem item(qint64 rank, const QString& title, const QString& preview, double score, bool highlighted = false,
                     bool rejected = false)
{
    AlternativeItem row;
    row.rank = rank;
    row.title = title;
    row.previewLabel = preview;
    row.score = score;
    row.highlighted = highlighted;
    row.rejected = rejected;
    row.clipId = QStringLiteral("clip");
    row.segmentIndex = 1;
    // A row gets just one of the two callbacks: a rejected row can be restored, any other can be
    // rejected. They do nothing, since no one clicks in a picture.
    if (rejected)
        row.onRestore = [] {};
    else
        row.onReject = [] {};
    return row;
}

QCoro::Task<> neverAsked()
{
    throw std::logic_error("not asked in pictures");
    // This line is not reached, but the co_await makes the function a coroutine. The exception is
    // thus kept in the task and reaches whoever awaits it.
    co_await neverAsked();
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when the application object is built, so the variable must be
    // set before that. A value already in the environment is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    AppTheme::apply();
    // The folder is the first argument, or shots next to the program's own folder. The default
    // needs the application object, which is why it comes after it.
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QCoreApplication::applicationDirPath() + QStringLiteral("/../shots"));
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(folder.path()));
        return 1;
    }
    bool ok = true;

    // The panel over the host's timeline in follow mode.
    constexpr double kPlayhead = 12.4;
    MixStore store;
    loadMix(store, kPlayhead);
    // Starts at the same position that was written into the mix, so the store and the published
    // playhead agree.
    PublishedValue<double> playhead(kPlayhead);
    RollViewportStore viewport;
    RollSelection selection;
    PianoRollInputs inputs;
    // The inputs hold plain pointers, so the stores are declared before the roll and outlive it.
    inputs.store = &store;
    inputs.playhead = &playhead;
    inputs.viewport = &viewport;
    inputs.selection = &selection;
    PianoRoll roll(std::move(inputs));
    roll.resize(kFrameSize);
    roll.show();
    // The roll is the parent and deletes the panel. It also means that grabbing the roll takes in
    // the panel on top of it.
    auto* panel = new AlternativesPanel(&roll);
    // Done after the roll has its size, because the panel is laid over the whole of it.
    panel->setGeometry(roll.rect());
    AlternativesPanelProps props;
    props.target = AlternativesTarget{3, AlternativesTargetKind::vocal, 0, QStringLiteral("ref-3"),
                                      QStringLiteral("The Lanterns - Rock & Roll Tonight (Live)")};
    props.items = {item(0, QStringLiteral("Next best, same song"), QStringLiteral("The Lanterns - Rock & Roll Tonight, section 4"), 0.91, true),
                   item(1, QStringLiteral("Alternative"), QStringLiteral("Mira Vale - Paper Boats (Radio Edit), section 2: the long chorus that keeps going"), 0.84),
                   item(2, QStringLiteral("Alternative"), QStringLiteral("North Shore Choir - Lighthouse, section 1"), 0.77),
                   item(3, QStringLiteral("Rejected"), QStringLiteral("Dune Walkers - Glass, section 3"), 0.65, false, true)};
    // Rows and the loading flag are set together, so this picture shows a list that is still being
    // loaded.
    props.loading = true;
    props.onClose = [] {};
    props.onUse = [](const AlternativeItem&) {};
    panel->setProps(props);
    panel->show();
    // Pending layout and paint events are handled here, before the grab.
    QCoreApplication::processEvents();
    ok &= save(roll, folder, QStringLiteral("alternatives_panel.png"));

    // The same props are reused, so the target and the close action stay while the rows and the
    // loading flag give way to an error with a retry.
    props.items.clear();
    props.loading = false;
    props.error = QStringLiteral("No reply from the host. Check whether it worked before you try again.");
    props.onRetry = [] {};
    panel->setProps(props);
    QCoreApplication::processEvents();
    ok &= save(roll, folder, QStringLiteral("alternatives_panel_error.png"));

    // "What can play" with a mix status and a roll-up, and without them.
    LibraryStore library([] { return true; });
    ReadinessStore readiness;
    const JsonDocument rollup = JsonDocument::parse(R"({"total":412,"metadata_ready":398,"mix_ready":301})");
    // The value is taken without a check for a missing snapshot, so the text above must stay a
    // valid roll-up.
    readiness.ingestRollupSnapshot(ReadinessSnapshot::fromJson(rollup.root().get_object().value_unsafe()).value());
    MixStatusStore status;
    const JsonDocument reply = JsonDocument::parse(R"({"status":"success","mix_name":"Saturday",
        "pool":{"main":{"pool_loaded":true,"clip_count":180,"playlist_names":["Warm-up","Singalongs"]},
                "vocals":{"pool_loaded":true,"clip_count":150,"playlist_names":["Singalongs"]}},
        "eligible":{"resident_main":96,"resident_vocals":71,"seeded":true}})");
    applyMixStatusReply(status, reply.root().get_object().value_unsafe());
    // The pool store needs a way to fetch; this one throws, so a picture that set off a request
    // would get an error instead of data.
    EligiblePoolStore pool(neverAsked, [] { return true; });
    EligiblePoolDialog dialog({&library, &pool, &readiness, &status, nullptr});
    dialog.resize(EligiblePoolDialog::kMaxWidth, 760);
    dialog.show();
    QCoreApplication::processEvents();
    ok &= save(dialog, folder, QStringLiteral("eligible_pool_sheet.png"));

    // Only the mix status pointer becomes null here; the readiness store with its roll-up is still
    // passed in.
    EligiblePoolDialog unknown({&library, &pool, &readiness, nullptr, nullptr});
    unknown.resize(EligiblePoolDialog::kMaxWidth, 760);
    unknown.show();
    QCoreApplication::processEvents();
    ok &= save(unknown, folder, QStringLiteral("eligible_pool_sheet_unknown.png"));
    return ok ? 0 : 1;
}
