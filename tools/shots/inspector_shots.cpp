#include "inspector_shots.h"

#include "demo_mix.h"
#include "models/mix/regenerate_progress.h"
#include "services/mix/mix_edit_requests.h"
#include "services/mix/mix_store_feed.h"
#include "shot_session.h"
#include "state/inspector_action_slot.h"
#include "state/mix_store.h"
#include "state/regenerate_store.h"
#include "utils/json_document.h"
#include "utils/json_writer.h"
#include "widgets/inspector/inspector_details_section.h"
#include "widgets/inspector/mix_inspector.h"
#include "widgets/theme/theme_roles.h"

#include <QBoxLayout>
#include <QLabel>
#include <QTextStream>
#include <simdjson.h>

namespace {

using Frame = DemoMix::Frame;

// Fixed height of the inspector in the layout where it sits below the timeline.
constexpr int kSheetHeight = 380;

// A mix of twelve parts with a rejected vocal in part 2 and two saved requests.
void loadDemoMix(MixStore& store)
{
    const auto sections = DemoMix::generatedSections(12);
    Frame content = DemoMix::mixContent(sections, DemoMix::generatedDirectory(sections), 0);
    // Indices count from zero, so this is the third segment. It is the same index that
    // sectionVocal() selects, which puts the rejected vocal in the selected part.
    content["segments"][2]["rejected_vocal_segments"] = Frame::array({{{"clip_id", sections[7].clipId}, {"segment_index", 3}}});
    // One request of each binding: a soft one aimed at a clip, and a hard one aimed at the 32
    // downbeats from 96 to 128.
    content["plan_intents"] = Frame::array(
        {{{"intent_id", "i-1"}, {"type", "play_clip_soon"}, {"binding", "soft"}, {"target", {{"clip_id", sections[5].clipId}}}},
         {{"intent_id", "i-2"}, {"type", "energy_span"}, {"binding", "hard"},
          {"target", {{"energy", "H"}, {"from_downbeat", 96}, {"to_downbeat", 128}}}}});
    // The demo content is written out as text and parsed again, because the feed takes parsed
    // simdjson objects. value_unsafe() skips the error check, so the root has to be an object.
    const JsonDocument document = JsonDocument::parse(JsonWriter::compact(content));
    MixStoreFeed::applyMixContent(store, document.root().get_object().value_unsafe());
    const JsonDocument playback = JsonDocument::parse(R"({"current_downbeat":6,"bpm":118})");
    MixStoreFeed::applyPlaybackReport(store, playback.root().get_object().value_unsafe(), 0, 0);
}

QWidget* timelineStandIn()
{
    auto* timeline = new QLabel(QStringLiteral("Timeline"));
    timeline->setAlignment(Qt::AlignCenter);
    ThemeRoles::makeCaption(timeline);
    return timeline;
}

// The reference and the owning part both carry the number 2 and have to be changed together.
SelectedRollObject sectionVocal()
{
    SelectedRollObject selected;
    selected.kind = RollObjectKind::vocalRect;
    selected.lane = QStringLiteral("section");
    selected.segref = QStringLiteral("ref-2-s");
    selected.owningCompseg = 2;
    return selected;
}

// The inspectors receive the addresses of these members, so what one step writes into a store is
// there for the next picture.
struct Stage {
    MixStore mix;
    InspectorActionSlot slot;
    RegenerateStore regenerate;
    MixEditRequests requests{{}, {}, [] { return 0; }};
};

// Makes a rail standing to the right of the timeline, or a sheet lying below it, depending on the
// flag.
bool shoot(ShotSession& session, Stage& stage, const SelectedRollObject& selected, bool rail, const QString& name)
{
    // The two layouts are taken one pixel apart in width. The same number goes to the window and
    // to the inspector, so the two agree.
    const int width = rail ? 1280 : 1279;
    session.root().window()->resize(width, 800);
    auto* page = new QWidget;
    auto* layout = new QBoxLayout(rail ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stretch gives the timeline the room that the inspector's fixed width or height leaves
    // over.
    layout->addWidget(timelineStandIn(), 1);
    auto* inspector = new MixInspector({&stage.mix, &stage.slot, &stage.requests, &stage.regenerate, nullptr, nullptr}, rail);
    inspector->setHost(true);
    inspector->setWindowWidth(width);
    inspector->setSelection(selected, false);
    if (rail)
        inspector->setFixedWidth(MixInspector::kRailWidth);
    else
        inspector->setFixedHeight(kSheetHeight);
    layout->addWidget(inspector);
    session.showPage(page);
    ShotSession::settle();
    return session.save(name);
}

}  // namespace

bool takeInspectorShots(ShotSession& session)
{
    Stage stage;
    loadDemoMix(stage.mix);
    bool saved = true;
    saved &= shoot(session, stage, sectionVocal(), true, QStringLiteral("inspector_rail_vocal"));
    saved &= shoot(session, stage, sectionVocal(), false, QStringLiteral("inspector_sheet_vocal"));

    // A later part, Details open, with a finished regeneration and what plays in it.
    InspectorDetailsSection::setRememberedExpanded(true);
    MashupObservabilityState playing;
    // Part 6 is used three times, here, for the regeneration and for the selection, and the
    // numbers have to match for one inspector to show it all.
    playing.compsegIndex = 6;
    MashupRefView vocal;
    vocal.clipId = QStringLiteral("demo-song-3");
    vocal.stem = QStringLiteral("vocals");
    vocal.shift = -1;
    vocal.offsetInCompseg = 2;
    vocal.title = QStringLiteral("Night Signal");
    vocal.artists = {QStringLiteral("Ada Moss")};
    playing.activeMashupRefs = {vocal};
    stage.mix.setMashupState(playing);
    stage.regenerate.startRegenerate(6);
    stage.regenerate.recordComputingReply(QStringLiteral("p-1"));
    // The first alternative has a mean rating and the second has none, so the picture covers both
    // cases. The event id repeats the one recorded just above.
    const JsonDocument done = JsonDocument::parse(R"({"progress_event_id":"p-1","stage":"completed",
        "alternatives_sorted":[{"alternative_index":1,"rng_seed":4021,"quality_score":0.91,"mean_rating":0.84},
                               {"alternative_index":2,"rng_seed":977,"quality_score":0.87}]})");
    stage.regenerate.handleProgressEvent(RegenerateProgress::fromJson(done.root()).value());
    SelectedRollObject part;
    part.kind = RollObjectKind::compseg;
    part.compseg = 6;
    saved &= shoot(session, stage, part, true, QStringLiteral("inspector_rail_part"));
    // The remembered state is set through a static call and not on one inspector, so it is turned
    // off again for whatever is shown next.
    InspectorDetailsSection::setRememberedExpanded(false);
    session.root().window()->resize(1280, 800);
    return saved;
}
