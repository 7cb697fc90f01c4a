/*
 * Builds the timeline and the widgets floating over it, wiring each to the mix store, the page's
 * stores and whatever services the registry holds. Later siblings paint above earlier ones in Qt,
 * so construction order is stacking order and the piano roll must come first. After construction
 * only two things are kept current here: the roll's read-only state, and the geometry of roll and
 * readout through place().
 */
#include "widgets/mix_page/mix_timeline_stack.h"

#include "models/engine/connection_class.h"
#include "platform/animation_frame_ticker.h"
#include "services/album_art/album_art_images.h"
#include "services/timeline/timeline_requests.h"
#include "services/mix/engine_health_readings.h"
#include "services/workers/worker_requests.h"
#include "services/mix/dj_control_requests.h"
#include "services/mix/roll_edit_sender.h"
#include "state/library/catalog_processing_store.h"
#include "state/mix_status_store.h"
#include "state/mix_store.h"
#include "state/roll_viewport_store.h"
#include "tutorial/tutorial_controller.h"
#include "utils/provider_registry.h"
#include "widgets/dj_controls/dj_controls_panel.h"
#include "widgets/mix/status_dot.h"
#include "widgets/mix_banners/mix_status_banners.h"
#include "widgets/mix_banners/new_mix_attention.h"
#include "widgets/mix_page/launcher_opener_repick.h"
#include "services/mix/mix_page_stores.h"
#include "widgets/mix_page/playback_readout.h"
#include "widgets/timeline/piano_roll.h"
#include <QCoroTask>

MixTimelineStack::MixTimelineStack(const ProviderRegistry& providers, MixStore& store, MixPageStores& pageStores,
                                   PublishedValue<double>& playhead, LaneTap onLaneTap, SelectTab onSelectTab,
                                   QWidget* parent)
    : QWidget(parent)
{
    setObjectName(kObjectName);
    PianoRollInputs inputs;
    inputs.store = &store;
    inputs.playhead = &playhead;
    // Viewport and selection come from the page's stores, not the registry, so the roll shares
    // them with the ruler and the inspectors.
    inputs.viewport = &pageStores.viewport();
    inputs.selection = &pageStores.selection();
    inputs.mixStatus = providers.find<MixStatusStore>();
    inputs.sender = providers.find<RollEditSender>();
    inputs.timeline = providers.find<TimelineRequests>();
    inputs.openerRepick = launcherOpenerRepick(providers);
    inputs.tutorial = providers.find<TutorialController>();
    inputs.art = providers.find<AlbumArtImages>();
    inputs.processing = providers.find<CatalogProcessingStore>();
    inputs.onLaneTap = std::move(onLaneTap);
    inputs.readOnly = store.connectionClass() != ConnectionClass::host;
    _roll = new PianoRoll(std::move(inputs), this);
    // inputs.readOnly covers only the state at construction; this follows later role changes. With
    // the roll as context and the store as sender, the connection ends when either is destroyed,
    // so the captured pointer and reference are not used afterwards.
    connect(&store, &MixStore::connectionChanged, _roll,
            [roll = _roll, &store] { roll->setReadOnly(store.connectionClass() != ConnectionClass::host); });

    // Floating over the timeline, in the order they are painted.
    _readout = new PlaybackReadout(providers, store, this);
    // Not kept in a member: like the banners and the DJ panel, it belongs to the stack through its
    // parent.
    new StatusDot(store, std::make_unique<AnimationFrameTicker>(), this);
    // The banners exist only if the engine health readings can be had from the registry. Without
    // worker requests they are still made, but restartWorker stays empty.
    if (const std::optional<EngineHealthReadings> health = EngineHealthReadings::from(providers)) {
        MixStatusBanners::Sources banners;
        banners.mix = &store;
        banners.startup = health->startup;
        banners.capabilities = health->capabilities;
        if (WorkerRequests* workers = providers.find<WorkerRequests>())
            banners.restartWorker = [workers] { return workers->requestStartMixWorker(); };
        banners.onSelectTab = std::move(onSelectTab);
        banners.requestNewMixAttention = [] { NewMixAttention::instance().request(); };
        new MixStatusBanners(std::move(banners), this);
    }
    new DjControlsPanel(&store, providers.find<DjControlRequests>(), this);
    connect(&pageStores.viewport(), &RollViewportStore::changed, this, &MixTimelineStack::place);
}

void MixTimelineStack::resizeEvent(QResizeEvent*)
{
    place();
}

// The roll always fills the stack. The readout is given only the width and works out its own size
// and position from it; the other floating widgets are not placed here.
void MixTimelineStack::place()
{
    _roll->setGeometry(rect());
    _readout->place(width());
}
