/*
 * Copies what the home tab needs out of the stores into plain value structs, so the page's rules
 * and cards work from one picture instead of asking the stores again. HomeDashboardFacts::read
 * fills the whole picture and uses the two "of" functions for the mix and playlist parts. Those
 * two can also be called alone, to compare fresh values with the ones last shown. A null store
 * leaves its part at the defaults.
 */
#include "widgets/home/home_dashboard_facts.h"

#include "services/discovery/local_lan_address.h"
#include "state/engine_event_log_store.h"
#include "state/library/catalog_processing_store.h"
#include "state/library/playlist_store.h"
#include "state/library/processing_posture_store.h"
#include "state/mix_status_store.h"
#include "state/mix_store.h"
#include "state/readiness_store.h"

// The result is compared as a whole, so a field added here that moves with each playhead report
// would make each report rebuild the page.
HomeMixFacts HomeMixFacts::of(const MixStore& mix)
{
    return HomeMixFacts{
        .connectionStatus = mix.wsStatus(),
        .playing = mix.isPlaying(),
        .engineHealth = mix.engineHealth(),
        .audioState = mix.audioState(),
        .audioWakingSeconds = mix.audioWakingSeconds(),
        .playQueued = mix.playQueued(),
        .audioStreamDead = mix.audioStreamDead(),
        .audioDropoutActive = mix.audioDropoutActive(),
        .needsLibraryOnboarding = mix.needsLibraryOnboarding(),
        .libraryResume = mix.libraryResume(),
        .canProcessNow = mix.canProcessNow(),
        .mixName = mix.mixName(),
        .serverAddress = mix.wsServerAddress(),
    };
}

// The two rebuild labels are looked up by lane key, and those keys have to match the ones the
// playlist store uses.
HomePlaylistFacts HomePlaylistFacts::of(const PlaylistStore& playlists)
{
    return HomePlaylistFacts{
        .playlists = playlists.playlists(),
        .mainLane = playlists.mainSelection(),
        .vocalsLane = playlists.vocalsSelection(),
        .mainRebuildLabel = playlists.rebuildLabelFor(QStringLiteral("main")),
        .vocalsRebuildLabel = playlists.rebuildLabelFor(QStringLiteral("vocals")),
        .readmitCount = playlists.readmitLine(),
    };
}

HomeDashboardFacts HomeDashboardFacts::read(const Stores& stores)
{
    HomeDashboardFacts facts;
    if (stores.mix) {
        facts.mix = HomeMixFacts::of(*stores.mix);
        // Worked out from the address just copied, so it has to come after facts.mix is filled;
        // without a mix store it stays false.
        facts.engineOnAnotherMachine = LocalLanAddress::engineIsOnAnotherMachine(facts.mix.serverAddress);
    }
    if (stores.playlists)
        facts.playlists = HomePlaylistFacts::of(*stores.playlists);
    if (const MixStatusStore* status = stores.mixStatus) {
        // Setting provided here tells a missing store apart from one that has no status yet, which
        // reads provided true and loaded false.
        facts.status = Status{
            .provided = true,
            .loaded = status->hasStatus(),
            .unavailable = status->statusUnavailable(),
            .mixName = status->mixName(),
            .compsegCount = status->compsegCount(),
            .totalDownbeats = status->totalDownbeats(),
            .theme = status->theme(),
            .mainPool = status->mainPlaylistNames(),
            .vocalsPool = status->vocalsPlaylistNames(),
            .generation = status->generation(),
            .engineReachable = status->engineReachable(),
            .playing = status->isPlaying(),
            .audio = status->audio(),
            .warmPhase = status->warmPhase(),
        };
    }
    if (const ReadinessStore* readiness = stores.readiness) {
        // While known is false, a total of 0 means not counted yet, not an empty library.
        facts.readiness = Readiness{
            .total = readiness->total(),
            .mixReady = readiness->mixReady(),
            .mainReady = readiness->mainReady(),
            .known = readiness->hydrated(),
            .warming = readiness->warming(),
        };
    }
    if (const CatalogProcessingStore* processing = stores.processing) {
        facts.processing = Processing{
            .pending = processing->pending(),
            .inProgress = processing->inProgress(),
            .done = processing->done(),
            .failed = processing->failed(),
            .etaSeconds = processing->etaSeconds(),
            .etaIsPreMeasurement = processing->etaIsPreMeasurement(),
            .live = processing->live(),
            .userStopped = processing->userStopped(),
            .halted = processing->halted(),
            .haltReason = processing->haltReason(),
            .skipped = processing->skipped(),
            .gaveUp = processing->gaveUp(),
            .phase = processing->phase(),
            .phaseIndex = processing->phaseIndex(),
            .phaseTotal = processing->phaseTotal(),
        };
    }
    // The store can exist before it holds a posture, so both are checked; until then the posture
    // stays unset and the redo count stays 0.
    if (stores.posture && stores.posture->posture()) {
        facts.posture = stores.posture->posture()->posture;
        facts.gpuRedoPending = stores.posture->posture()->gpuRedoPending.value_or(0);
    }
    if (stores.events) {
        // Lines keep the order the store lists its events in, so the newest-first order of
        // eventLines rests on the store.
        for (const EngineEvent& event : stores.events->events()) {
            if (std::optional<QString> line = event.activityLine())
                facts.eventLines.append(*line);
        }
    }
    return facts;
}
