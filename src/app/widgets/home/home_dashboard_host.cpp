/*
 * Hosts the home tab's page and keeps it in step with the stores. Store signals start a
 * zero-interval timer; when it fires, rebuild reads fresh facts, turns them into page inputs and
 * hands them to the one page that lives as long as the host. The mix and playlist stores are
 * filtered first against the facts last shown, so changes the page does not show cost no rebuild.
 * The heavier cards come in stages after the first frame, with _cardsDue saying which of them the
 * page may take. Cards are kept between rebuilds and updated in place where they can be.
 */
#include "widgets/home/home_dashboard_host.h"

#include "widgets/home/home_log_tag.h"
#include "platform/after_next_frame.h"
#include "platform/clipboard.h"
#include "platform/preference_store.h"
#include "platform/url_opener.h"
#include "services/gestures/theme_gestures.h"
#include "state/engine_event_log_store.h"
#include "state/guests/guest_access_store.h"
#include "state/library/catalog_processing_store.h"
#include "state/library/playlist_store.h"
#include "state/library/processing_posture_store.h"
#include "state/mix_library_store.h"
#include "state/mix_status_store.h"
#include "state/mix_store.h"
#include "state/readiness_store.h"
#include "state/update_nudge_store.h"
#include "generated/product_copy.h"
#include "platform/animation_frame_ticker.h"
#include "tutorial/tutorial_controller.h"
#include "utils/detached_task.h"
#include "utils/provider_registry.h"
#include "widgets/alternatives/eligible_pool_dialog.h"
#include "widgets/guests/guest_access_section.h"
#include "widgets/home/home_dashboard_actions.h"
#include "widgets/home/home_dashboard_page.h"
#include "widgets/home/home_dashboard_rules.h"
#include "widgets/home/home_tap_card.h"
#include "widgets/home/resume_cta.h"
#include "widgets/home_mix/current_mix_card.h"
#include "widgets/home_mix/mix_generation_indicator.h"
#include "widgets/home_mix/mix_source_card.h"
#include "widgets/home_mix/mix_theme_editor.h"
#include "widgets/mix/overlay_loss_notice.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/playlists/home_playlist_shelf.h"
#include "widgets/settings/settings_services.h"
#include "widgets/update_nudge/version_nudge_banner.h"

#include <QCoroTask>
#include <QVBoxLayout>

namespace {


// Starts a new mix from the card's button, which awaits its action.
QCoro::Task<void> startNewMix(QPointer<HomeDashboardActions> actions)
{
    // The action object can be gone by the time the card's button starts this, so the guarded
    // pointer is checked before use.
    if (actions)
        actions->newMix(QString());
    // This makes the function a coroutine even though nothing is awaited, which the Task return
    // type needs.
    co_return;
}

// Opens the release page; when no browser takes it, the address goes on the
// clipboard and a snack bar says so.
QCoro::Task<void> openOrCopyReleaseLink(QPointer<QWidget> view, Clipboard* clipboard, QString url)
{
    QCoro::Task<bool> opening = UrlOpener::open(url);
    const bool opened = co_await std::move(opening);
    // The view may have been destroyed while the browser was being asked, so it is checked again
    // after the await; with no view there is nowhere to show the notice.
    if (opened || !view)
        co_return;
    if (clipboard)
        (void)clipboard->setText(url);
    if (OverlayHost* overlay = OverlayHost::of(view))
        overlay->showSnackBar({.message = ProductCopy::homeUpdateReleaseLinkCopied(url),
                               .key = HomeDashboardHost::kReleaseLinkCopiedKey,
                               .durationMs = HomeDashboardHost::kReleaseLinkCopiedMs,
                               .action = std::nullopt});
}

// Before the first status reply the live mix's own playing flag stands in for mixRunning. The
// no-songs note needs a known readiness count and a main count of exactly 0, so an unset count
// does not raise it.
MixGenerationIndicator::Fields generationFields(const HomeDashboardFacts& facts)
{
    const MixStatusReply::Generation& generation = facts.status.generation;
    return MixGenerationIndicator::Fields{
        .mixRunning = facts.status.loaded ? generation.mixRunning : facts.mix.playing,
        .generating = generation.generating,
        .surplus = generation.surplus,
        .surplusTarget = generation.surplusTarget,
        .warmingNote = facts.status.warmPhase == QStringLiteral("warming")
            ? std::optional<QString>(HomeDashboardRules::kWarmingNotice)
            : std::nullopt,
        .noSongsReady = facts.readiness.known && facts.readiness.mainReady == 0,
        .startRefusalMessage = generation.startRefusal.message,
        .startRefusalError = generation.startRefusal.error,
        .ready = generation.startRefusal.ready,
        .required = generation.startRefusal.required,
    };
}

// The server theme stays unset until a status has loaded, so the editor can tell "not known yet"
// from a theme that is known and blank.
MixThemeEditor::Fields themeFields(const HomeDashboardFacts& facts)
{
    const MixStatusReply::Theme& theme = facts.status.theme;
    return MixThemeEditor::Fields{
        .serverTheme = facts.status.loaded ? std::optional<QString>(theme.description) : std::nullopt,
        .steeringEvidence = theme.steeringEvidence,
        .steeringSource = theme.steeringSource,
        .posture = facts.posture,
        .shortfallClips = theme.shortfallClips,
        .shortfallReason = theme.shortfallReason,
        .shortfallCode = theme.shortfallCode,
    };
}

CurrentMixCardInputs cardInputs(const HomeDashboardFacts& facts, QString nextMixName)
{
    const HomeDashboardFacts::Status& status = facts.status;
    // One test picks the source for both the audio state and its waking seconds, so the seconds of
    // one source are not paired with the state of the other.
    const bool audioFromMix = facts.mix.audioState.has_value();
    CurrentMixCardInputs in;
    in.hasStatus = status.loaded;
    in.readingCatalog = facts.readiness.warming;
    in.catalogCountRead = facts.readiness.total;
    in.mixName = status.mixName;
    in.compsegCount = status.compsegCount;
    in.totalDownbeats = status.totalDownbeats;
    in.themeDescription = status.theme.description;
    in.themeEmbeddingFailed = status.theme.embeddingFailed;
    in.steeringEvidence = status.theme.steeringEvidence;
    in.shortfallClips = status.theme.shortfallClips;
    in.shortfallReason = status.theme.shortfallReason;
    in.shortfallCode = status.theme.shortfallCode;
    in.posture = facts.posture;
    in.mainPlaylistNames = status.mainPool;
    in.vocalsPlaylistNames = status.vocalsPool;
    in.mainRebuildLabel = facts.playlists.mainRebuildLabel;
    in.vocalsRebuildLabel = facts.playlists.vocalsRebuildLabel;
    in.readyBlocker = HomeDashboardRules::readyBlocker(facts);
    in.mixRunning = status.generation.mixRunning;
    in.generating = status.generation.generating;
    // A refusal counts when either part is present, since a reply may carry a message, an error or
    // both.
    in.startRefused = status.generation.startRefusal.message || status.generation.startRefusal.error;
    in.statusUnavailable = status.unavailable;
    in.nextMixName = std::move(nextMixName);
    in.connected = facts.mix.connectionStatus == QStringLiteral("connected");
    in.engineReachable = status.engineReachable;
    in.isPlaying = status.playing;
    // The live mix's value wins when it has one, and the status reply fills in otherwise.
    in.audioState = audioFromMix ? facts.mix.audioState : status.audio.audioState;
    in.audioWakingSeconds = audioFromMix ? facts.mix.audioWakingSeconds : status.audio.audioWakingSeconds;
    in.playQueued = facts.mix.playQueued;
    in.streamOpen = status.audio.streamOpen;
    // The live mix can only raise this flag. When it reports no dead stream, the status reply's
    // value passes through, and that may be true, false or unset.
    in.streamDead = facts.mix.audioStreamDead ? std::optional<bool>(true) : status.audio.streamDead;
    in.outputDegraded = status.audio.audioOutputDegraded;
    in.audioDropoutActive = facts.mix.audioDropoutActive;
    in.audioHealth = HomeDashboardRules::healthText(facts).value_or(QString());
    in.engineOnAnotherMachine = facts.engineOnAnotherMachine;
    return in;
}

}  // namespace

// Order matters here: the stores are looked up first, then the actions and the hidden holder are
// made, because building the page inputs uses all of them. A store missing from the registry is
// kept as null and its part of the page is left out.
HomeDashboardHost::HomeDashboardHost(const ProviderRegistry& providers, std::function<void(const QString& label)> selectTab,
                                     std::function<void(const QString& address)> onSettingsSave, QWidget* parent)
    : QWidget(parent)
    , _providers(providers)
{
    setObjectName(kObjectName);
    _stores = Stores{
        .mix = providers.find<MixStore>(),
        .mixStatus = providers.find<MixStatusStore>(),
        .readiness = providers.find<ReadinessStore>(),
        .processing = providers.find<CatalogProcessingStore>(),
        .posture = providers.find<ProcessingPostureStore>(),
        .playlists = providers.find<PlaylistStore>(),
        .mixLibrary = providers.find<MixLibraryStore>(),
        .events = providers.find<EngineEventLogStore>(),
        .updateNudge = providers.find<UpdateNudgeStore>(),
        .guestAccess = providers.find<GuestAccessStore>(),
    };
    _clipboard = providers.find<Clipboard>();
    _themeGestures = TrackedThemeGestures::from(providers);
    _actions = new HomeDashboardActions(HomeDashboardActions::Services::from(providers), std::move(selectTab), this);

    // Cards made ahead of the page taking them wait here, never shown: a card
    // that shows itself would otherwise appear loose over the page.
    _unplacedCards = new QWidget(this);
    _unplacedCards->hide();
    const HomeDashboardFacts facts = readFacts();
    // Kept before the stores are watched, so the first change signal is compared with what the
    // page was really built from.
    _mixShown = facts.mix;
    _playlistsShown = facts.playlists;
    // Adding to the live mix goes through the host because it needs _mainLaneShown as it is at the
    // tap. The other callbacks need only the actions object, so they capture just that.
    HomeDashboardPage::Actions pageActions{
        .onSettingsSave = std::move(onSettingsSave),
        .onAddMusic = [actions = _actions] { actions->openOnboarding(); },
        .onAddToLiveMix = [this](const QString& playlist) { _actions->addPlaylistToLiveMix(playlist, _mainLaneShown); },
        .onOpenLibrary = [actions = _actions] { actions->openLibrary(); },
        .onProcessNow = [actions = _actions] { actions->processNow(); },
        .onStopProcessing = [actions = _actions] { actions->stopProcessing(); },
    };
    _page = new HomeDashboardPage(pageInputs(facts), std::move(pageActions), SettingsServices::from(providers), this);
    ++_rebuilds;
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(_page);

    // Stores often change several at a time (one reply can fill more than
    // one): the page is rebuilt once for them all, from a zero-interval timer
    // rather than a posted call, so the rebuild follows the frame and input
    // already due instead of joining their turn.
    _pendingRebuild.setSingleShot(true);
    // A single shot at interval 0 fires once on a later pass of the event loop, so store changes
    // made in the same turn end in one rebuild.
    _pendingRebuild.setInterval(0);
    connect(&_pendingRebuild, &QTimer::timeout, this, &HomeDashboardHost::rebuild);
    // Connected before the general watch, so on a processing change the posture check runs ahead
    // of the rebuild request; Qt calls slots in the order they were connected.
    wirePostureRefresh();
    watchStores();
    // The library's cards are most of what the tab costs to build: they come,
    // with the first reads, after the frame that first shows the tab, each
    // step in a turn of its own.
    afterNextFrame(window(), this, [this] {
        afterFirstFrame();
        addCurrentMixCard();
    });
}

HomeDashboardHost::~HomeDashboardHost() = default;

// Most stores ask for a rebuild on any change. The live mix and the playlists go through a
// comparison first, because they can change without touching anything the page shows.
void HomeDashboardHost::watchStores()
{
    const auto watch = [this](ChangeNotifier* store) {
        if (store)
            connect(store, &ChangeNotifier::changed, this, &HomeDashboardHost::rebuildSoon);
    };
    watch(_stores.processing);
    watch(_stores.readiness);
    watch(_stores.mixStatus);
    watch(_stores.posture);
    watch(_stores.events);
    watch(_stores.updateNudge);
    // The default name of the next new mix follows the saved mixes.
    watch(_stores.mixLibrary);
    // The mix facts the page shows come from every concern of the live mix.
    if (_stores.mix) {
        // The mix store splits its changes over several signals, and HomeMixFacts draws on all of
        // these. A new field there whose signal is not in this list would show only after some
        // other rebuild.
        for (const auto concern : {&MixStore::connectionChanged, &MixStore::playbackChanged, &MixStore::contentChanged,
                                   &MixStore::healthChanged, &MixStore::countersChanged})
            connect(_stores.mix, concern, this, &HomeDashboardHost::rebuildIfMixChanged);
    }
    if (_stores.playlists)
        connect(_stores.playlists, &ChangeNotifier::changed, this, &HomeDashboardHost::rebuildIfPlaylistsChanged);
}

// The posture is read again when the count of processed songs moves, which needs both stores; with
// either missing nothing is connected.
void HomeDashboardHost::wirePostureRefresh()
{
    if (!_stores.processing || !_stores.posture)
        return;
    // The starting count is taken before connecting, so songs finished earlier do not set off a
    // refresh.
    _lastDoneSeen = _stores.processing->done();
    connect(_stores.processing, &ChangeNotifier::changed, this, &HomeDashboardHost::onProcessingChangedForPosture);
}

void HomeDashboardHost::onProcessingChangedForPosture()
{
    // Leaving before the count is stored means a change that arrives while the tab is hidden is
    // not used up: the next signal after it is shown still finds a difference.
    if (!isVisible() || !_stores.processing || !_stores.posture)
        return;
    const qint64 done = _stores.processing->done();
    // The store also signals for changes other than finished songs. With 10 seen, a signal that
    // still reads 10 stops here, while one that reads 11 goes on to refresh.
    if (done == _lastDoneSeen)
        return;
    _lastDoneSeen = done;
    if (!_stores.posture->loading())
        startDetached(_stores.posture->refresh(), kHomeLogTag, QStringLiteral("posture refresh"));
}

// Each card is made on a turn of its own, before the turn in which the page
// takes it and lays it out: making it and showing it, then the frame that
// paints it, would otherwise be one long turn.
void HomeDashboardHost::addCurrentMixCard()
{
    // The card is only made here, inside the hidden holder. The page cannot take it yet, because
    // currentMixCard returns null while _cardsDue is none.
    makeCurrentMixCard(readFacts());
    QTimer::singleShot(0, this, [this] {
        // Has to be set before the rebuild, or the rebuild would still leave the card out. Giving
        // the host as the timer's context drops the step if the host is destroyed first.
        _cardsDue = CardsDue::currentMix;
        rebuild();
        // The card's own frame comes first, when it has one to show in.
        if (_currentMixCard && isVisible())
            afterNextFrame(window(), this, [this] { addLowerCards(); });
        else
            addLowerCards();
    });
}

// The last stage. With neither a playlist nor a guest store there is no lower card to make, so the
// stage is marked done without a rebuild.
void HomeDashboardHost::addLowerCards()
{
    if (!_stores.playlists && !_stores.guestAccess) {
        _cardsDue = CardsDue::all;
        return;
    }
    makeLowerCards();
    QTimer::singleShot(0, this, [this] {
        _cardsDue = CardsDue::all;
        rebuild();
    });
}

// Each card is made once and needs its own store. Later rebuilds pass the same widgets to the
// page, which is why pageInputs does not update them.
void HomeDashboardHost::makeLowerCards()
{
    if (!_playlistShelf && _stores.playlists)
        _playlistShelf = new HomePlaylistShelfSection(_stores.playlists, [actions = _actions] { actions->openLibrary(); }, _unplacedCards);
    if (!_guestAccess && _stores.guestAccess)
        _guestAccess = new GuestAccessSection(SettingsServices::from(_providers), GuestAccessSection::Services::from(_providers),
                                              GuestAccessSection::kHomeQrSidePx, _unplacedCards);
}

void HomeDashboardHost::afterFirstFrame()
{
    // A hidden tab skips these first reads, but the caller still goes on to make the cards.
    if (!isVisible())
        return;
    _actions->refreshMixLibrary();
    maybeLoadPlaylists();
}

void HomeDashboardHost::maybeLoadPlaylists()
{
    if (_playlistsAsked || !_stores.playlists)
        return;
    // Set before the load is decided, so this host asks at most once, even when the playlists turn
    // out to be loaded or loading already.
    _playlistsAsked = true;
    if (!_stores.playlists->loaded() && !_stores.playlists->loading())
        startDetached(_stores.playlists->loadAll(), kHomeLogTag, QStringLiteral("playlists"));
}

void HomeDashboardHost::rebuildIfMixChanged()
{
    // The comparison is with the facts of the last rebuild, not of the last signal, so several
    // small changes add up until the page catches up.
    if (_stores.mix && HomeMixFacts::of(*_stores.mix) != _mixShown)
        rebuildSoon();
}

void HomeDashboardHost::rebuildIfPlaylistsChanged()
{
    if (_stores.playlists && HomePlaylistFacts::of(*_stores.playlists) != _playlistsShown)
        rebuildSoon();
}

void HomeDashboardHost::rebuildSoon()
{
    // Starting a running timer would restart it, so requests that come while one is pending simply
    // join it.
    if (!_pendingRebuild.isActive())
        _pendingRebuild.start();
}

void HomeDashboardHost::rebuild()
{
    // A rebuild called directly reads the same fresh facts a pending one would, so the pending one
    // is dropped rather than run again for nothing.
    _pendingRebuild.stop();
    const HomeDashboardFacts facts = readFacts();
    // These come from the same snapshot the page is about to get. Reading the stores a second time
    // here could record a value the page never showed and hide a later change.
    _mixShown = facts.mix;
    _playlistsShown = facts.playlists;
    _page->setInputs(pageInputs(facts));
    ++_rebuilds;
}

HomeDashboardFacts HomeDashboardHost::readFacts() const
{
    return HomeDashboardFacts::read({
        .mix = _stores.mix,
        .mixStatus = _stores.mixStatus,
        .readiness = _stores.readiness,
        .processing = _stores.processing,
        .posture = _stores.posture,
        .playlists = _stores.playlists,
        .events = _stores.events,
    });
}

// More than a plain mapping: it records the main lane and makes or updates the banner and cards on
// the way, so call it only when the result goes to the page.
HomeDashboardPageInputs HomeDashboardHost::pageInputs(const HomeDashboardFacts& facts)
{
    const HomeLifecycle lifecycle = HomeDashboardRules::lifecycle(facts);
    const HomeDashboardFacts::Processing& processing = facts.processing;
    _mainLaneShown = facts.playlists.mainLane;
    // The lower cards may already exist before this turns true, since they are made one turn ahead
    // and held back until the page should lay them out.
    const bool lowerCardsDue = _cardsDue == CardsDue::all;
    // The processing total is the sum of the four counts, failures included: 5 pending, 1 in
    // progress, 12 done and 2 failed give 12 of 20. An unset canProcessNow counts as false, so the
    // page offers processing only on a definite yes.
    return HomeDashboardPageInputs{
        .lifecycle = lifecycle,
        .connectionStatus = facts.mix.connectionStatus,
        .healthText = HomeDashboardRules::healthText(facts),
        .updateBanner = updateBanner(facts),
        .resumeCard = resumeCard(facts),
        .currentMixCard = currentMixCard(facts),
        .playlistShelf = lowerCardsDue ? _playlistShelf : nullptr,
        .guestAccessSection = lowerCardsDue ? _guestAccess : nullptr,
        .entryCard = entryCard(facts, lifecycle),
        .activityLines = HomeDashboardRules::activityLines(facts),
        .livePoolNames = HomeDashboardRules::livePoolNames(facts.playlists),
        .poolRebuildLabels = HomeDashboardRules::poolRebuildLabels(facts.playlists),
        .addablePlaylistNames = HomeDashboardRules::addablePlaylistNames(facts.playlists),
        .processingDone = processing.done,
        .processingTotal = processing.pending + processing.inProgress + processing.done + processing.failed,
        .etaSeconds = processing.etaSeconds,
        .etaIsEstimate = processing.etaIsPreMeasurement,
        .pausedForMix = processing.live,
        .userStopped = processing.userStopped,
        .haltCode = processing.halted,
        .haltRemedy = processing.haltReason,
        .skippedReason = processing.skipped,
        .gaveUp = processing.gaveUp,
        .phase = processing.phase,
        .phaseIndex = processing.phaseIndex,
        .phaseTotal = processing.phaseTotal,
        .libraryTotal = facts.readiness.total,
        .mixReady = facts.readiness.mixReady,
        .mainReady = facts.readiness.mainReady,
        .readinessKnown = facts.readiness.known,
        .readinessWarming = facts.readiness.warming,
        .posture = facts.posture,
        .gpuRedoPending = facts.gpuRedoPending,
        .canProcessNow = facts.mix.canProcessNow == true,
    };
}

// Holds the card back in the first stage, even if makeCurrentMixCard has already built it.
QWidget* HomeDashboardHost::currentMixCard(const HomeDashboardFacts& facts)
{
    if (_cardsDue == CardsDue::none)
        return nullptr;
    return makeCurrentMixCard(facts);
}

// The first call builds the card with its inner views; later calls push new values into the same
// widgets, so they are not built anew on each rebuild. Returns null without a mix status store,
// which the card's content comes from.
CurrentMixCard* HomeDashboardHost::makeCurrentMixCard(const HomeDashboardFacts& facts)
{
    if (!_stores.mixStatus)
        return nullptr;
    CurrentMixCardInputs inputs = cardInputs(facts, _actions->nextDefaultMixNameNow());
    if (_currentMixCard) {
        _currentMixCard->setInputs(std::move(inputs));
        // The indicator and the editor have fields of their own that the card's inputs do not
        // carry, so each is updated beside the card.
        if (_generationIndicator)
            _generationIndicator->setFields(generationFields(facts));
        if (_themeEditor)
            _themeEditor->setFields(themeFields(facts));
        return _currentMixCard;
    }
    CurrentMixCard::Views views;
    if (_stores.playlists) {
        const ProviderRegistry* providers = &_providers;
        // The sheet can be asked for after the host is gone, so the guarded pointer is checked
        // before the registry is used.
        const QPointer<HomeDashboardHost> self(this);
        views.mixSourceCard = new MixSourceCard(*_stores.playlists, {.compact = false, .oneLine = false, .onShowDetails = [providers, self] {
            if (self)
                startDetached(showEligiblePoolSheet(*providers, self), kHomeLogTag, QStringLiteral("what can play"));
        }}, this);
    }
    _generationIndicator = new MixGenerationIndicator(generationFields(facts), this);
    views.generationIndicator = _generationIndicator;
    if (_stores.mix)
        views.generationNotice = new OverlayLossNotice(_stores.mix, this);
    PreferenceStore* preferences = _providers.find<PreferenceStore>();
    // The editor needs the live mix, the theme gestures and the preferences together; if one is
    // missing the card is built without an editor, and _themeEditor stays empty for later updates.
    if (_stores.mix && _themeGestures && preferences) {
        _themeEditor = new MixThemeEditor(themeFields(facts), *_stores.mix, *_themeGestures, *preferences, _stores.mix->clock(), this);
        views.themeEditor = _themeEditor;
    }
    const QPointer<HomeDashboardActions> actions(_actions);
    CurrentMixCard::Actions cardActions{
        .onOpenLibrary = [actions] { if (actions) actions->openLibrary(); },
        .onOpenSwitcher = [actions] { if (actions) actions->openMixSwitcher(); },
        .onNewMix = [actions] { return startNewMix(actions); },
        .onPlay = [actions] { if (actions) actions->play(); },
        .onPause = [actions] { if (actions) actions->pause(); },
        .onReconnectAudio = [actions] { if (actions) actions->reconnectAudio(); },
    };
    // Parented to the hidden holder, so it cannot appear on its own before the page takes it. The
    // ticker is made for this card and handed over to it.
    _currentMixCard = new CurrentMixCard(std::move(inputs), views, std::move(cardActions),
                                         std::make_unique<AnimationFrameTicker>(), _providers.find<TutorialController>(), _unplacedCards);
    return _currentMixCard;
}

QWidget* HomeDashboardHost::resumeCard(const HomeDashboardFacts& facts)
{
    if (!HomeDashboardRules::offersResume(facts)) {
        _resumeCard.clear();  // the page lets go of the card it held
        return nullptr;
    }
    const LibraryResume& resume = facts.mix.libraryResume;
    // The total is passed on only when readiness is known; otherwise its default of 0 would read
    // as a library with no songs.
    const ResumeCtaCounts counts = resumeCtaCounts(
        {.known = facts.readiness.known, .mainReady = facts.readiness.mainReady,
         .total = facts.readiness.known ? std::optional<qint64>(facts.readiness.total) : std::nullopt,
         .warming = facts.readiness.warming},
        resume);
    const ResumeCtaCopy copy = resumeCtaCopy(counts, resume);
    HomeTapCard::Content content{
        .key = kResumeCardKey,
        .icon = resume.processing ? ThemeIcon::restart : ThemeIcon::play,
        .title = copy.title,
        .body = copy.body,
    };
    // The tap action is set once, when the card is made, and stays the same; only the content
    // changes from one rebuild to the next.
    if (!_resumeCard) {
        _resumeCard = new HomeTapCard(std::move(content), [actions = QPointer<HomeDashboardActions>(_actions)] {
            if (actions)
                actions->openOnboarding();
        }, this);
    } else {
        _resumeCard->setContent(std::move(content));
    }
    std::optional<HomeTapCard::Button> button;
    if (resume.paused) {
        button = HomeTapCard::Button{QStringLiteral("Resume"), kResumeButtonKey,
                                     [actions = QPointer<HomeDashboardActions>(_actions)] {
                                         if (actions)
                                             actions->resumeLibrary();
                                     }};
    }
    // Set on each pass, also when empty, so a Resume button from a paused state does not stay once
    // the library is no longer paused.
    _resumeCard->setButton(std::move(button));
    return _resumeCard;
}

// Shows one of two cards, or none, and uses the key to tell whether the card it holds is still the
// right one.
QWidget* HomeDashboardHost::entryCard(const HomeDashboardFacts& facts, HomeLifecycle lifecycle)
{
    QString key;
    // Tested first, so when both conditions hold the remote card wins: the music folder has to be
    // picked on the other computer, and the onboarding card would offer it here.
    if (facts.engineOnAnotherMachine && lifecycle == HomeLifecycle::firstRun)
        key = kRemoteEmptyKey;
    else if (facts.mix.needsLibraryOnboarding == true)
        key = kOnboardingCtaKey;
    // A changed key drops the held card, so going from the remote card to the onboarding card
    // builds a new one. With the same key the card is returned as it is.
    if (key != _entryCardKey)
        _entryCard.clear();
    _entryCardKey = key;
    if (key.isEmpty() || _entryCard)
        return _entryCard;
    if (key == kRemoteEmptyKey) {
        // Has no tap action, because what it asks for is done on the other computer.
        _entryCard = new HomeTapCard({.key = key,
                                      .icon = ThemeIcon::computer,
                                      .title = QStringLiteral("Your computer has no music yet"),
                                      .body = QStringLiteral("Pick your music folder in Quorbel on that computer, then come back here to mix.")},
                                     nullptr, this);
    } else {
        _entryCard = new HomeTapCard({.key = key,
                                      .icon = ThemeIcon::libraryAdd,
                                      .title = QStringLiteral("Add your music library"),
                                      .body = QStringLiteral("Point Quorbel at your music so it has something to mix.")},
                                     [actions = QPointer<HomeDashboardActions>(_actions)] {
                                         if (actions)
                                             actions->openOnboarding();
                                     },
                                     this);
    }
    return _entryCard;
}

// Unlike the mix card, the banner is not updated in place: a new one is made whenever the values
// it shows differ from those kept in _bannerShown.
QWidget* HomeDashboardHost::updateBanner(const HomeDashboardFacts& facts)
{
    UpdateNudgeStore* store = _stores.updateNudge;
    if (!store || !store->shouldShow()) {
        // Both are cleared together, so a banner that comes back later with the same values is
        // built afresh.
        _bannerShown.reset();
        _updateBanner.clear();
        return nullptr;
    }
    // A dismissed notice is left out of the compared values, so dismissing it counts as a change
    // and the next rebuild makes a banner without it.
    const BannerShown shown{
        .result = store->result(),
        .notice = store->dismissed() ? std::nullopt : store->notice(),
        .hostUpdate = facts.engineOnAnotherMachine,
    };
    if (_updateBanner && _bannerShown == shown)
        return _updateBanner;
    _bannerShown = shown;
    VersionNudgeBanner::Inputs inputs{
        .result = shown.result,
        .notice = shown.notice,
        .onGetUpdate = nullptr,
        .onDismiss = [store = QPointer<UpdateNudgeStore>(store)] {
            if (store)
                store->dismiss();
        },
        .hostUpdate = shown.hostUpdate,
    };
    // The update action is set only when the result names a release address; otherwise it stays
    // null. The address is copied into the callback, so it does not depend on the store's result
    // staying the same.
    if (shown.result && shown.result->releaseUrl) {
        inputs.onGetUpdate = [self = QPointer<HomeDashboardHost>(this), url = *shown.result->releaseUrl] {
            if (self)
                self->openReleaseUrl(url);
        };
    }
    _updateBanner = new VersionNudgeBanner(std::move(inputs), this);
    return _updateBanner;
}

// The work outlives this call, so it gets a guarded pointer to the host and its own copy of the
// address.
void HomeDashboardHost::openReleaseUrl(const QString& url)
{
    startDetached(openOrCopyReleaseLink(QPointer<QWidget>(this), _clipboard, url), kHomeLogTag, QStringLiteral("release link"));
}
