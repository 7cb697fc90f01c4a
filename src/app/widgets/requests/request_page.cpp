/*
 * Builds the request page as a stack of four surfaces and keeps it in step with the store. Each
 * store change, connection change or committed query ends in refresh(), which picks one surface
 * and, once the lists have loaded, refilters the four panels through refreshPanels(). User actions
 * go the other way: taps and drops call toggle(), the load and retry buttons call loadAll(), and
 * both start a detached store task whose result comes back as a store change. The panels, the
 * store's lists and the id sets share one index order, that of `Panel`.
 */
#include "widgets/requests/request_page.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "models/engine/connection_class.h"
#include "platform/clock.h"
#include "services/album_art/album_art_images.h"
#include "services/mix/engine_health_readings.h"
#include "state/mix_store.h"
#include "state/published_value.h"
#include "state/request_store.h"
#include "tutorial/tutorial_controller.h"
#include "utils/detached_task.h"
#include "utils/provider_registry.h"
#include "widgets/now_playing/now_playing_banner.h"
#include "widgets/progress_ring.h"
#include "widgets/requests/acs_exhausted_notice.h"
#include "widgets/requests/clip_list_panel.h"
#include "widgets/requests/request_loading_surface.h"
#include "widgets/requests/request_panel_grid.h"
#include "widgets/requests/request_search_bar.h"
#include "widgets/requests/request_song_filter.h"
#include "widgets/requests/request_transient_error_banner.h"
#include "widgets/theme/theme_icon_view.h"
#include "widgets/theme/theme_roles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QString kRequestsLogTag = QStringLiteral("requests");
const QString kMainLane = QStringLiteral("main");
const QString kVocalsLane = QStringLiteral("vocals");
constexpr int kPageMargin = 16;
constexpr int kVocalsStateIconPx = 28;

// Stretches of equal weight above and below keep the children together in the vertical middle. The
// holder becomes the parent of every child, so widgets made without a parent are owned from here
// on.
QWidget* centredColumn(QWidget* parent, const QList<QWidget*>& children)
{
    auto* holder = new QWidget(parent);
    auto* column = new QVBoxLayout(holder);
    column->addStretch(1);
    for (QWidget* child : children) {
        child->setParent(holder);
        column->addWidget(child, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    return holder;
}

// The view comes back without a parent, for the caller to hand on to a panel. It takes `mark` as
// its child, so mark and text go away together with the view.
QWidget* vocalsStateView(const QString& key, QWidget* mark, const QString& text)
{
    auto* view = new QWidget();
    view->setObjectName(key);
    auto* column = new QVBoxLayout(view);
    column->addStretch(1);
    mark->setParent(view);
    column->addWidget(mark, 0, Qt::AlignHCenter);
    auto* label = new QLabel(text, view);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    ThemeRoles::setTextColor(label, Palette::kSecondaryText);
    column->addWidget(label);
    column->addStretch(1);
    return view;
}

}  // namespace

// Looks each service up in the registry and delegates to the other constructor. The engine
// readings may be absent, which leaves `acsWindows` null, and the null clock makes buildBody()
// fall back to the system clock.
RequestPage::RequestPage(const ProviderRegistry& providers, QWidget* parent)
    : RequestPage(
          Services{
              .requests = providers.find<RequestStore>(),
              .mix = providers.find<MixStore>(),
              .art = providers.find<AlbumArtImages>(),
              .acsWindows = EngineHealthReadings::from(providers) ? EngineHealthReadings::from(providers)->acsWindows : nullptr,
              .tips = providers.find<TutorialController>(),
              .clock = nullptr,
          },
          parent)
{
}

RequestPage::RequestPage(Services services, QWidget* parent)
    : QWidget(parent)
    , _services(services)
    , _store(services.requests)
    , _mix(services.mix)
    , _surfaces(new QStackedWidget(this))
{
    setObjectName(kKey);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_surfaces);
    // Without a store no surface is built and nothing is connected, so the stack stays empty.
    // `_body` and the panels then stay null, which is why refreshRules() and refresh() test for
    // this before they touch them.
    if (!_store)
        return;

    // All four surfaces are built once and kept, so refresh() only switches between them and the
    // search text and panels survive a switch. They must exist before the first refreshRules() and
    // refresh() below.
    _loadingSurface = new RequestLoadingSurface(_mix, _services.art, _surfaces);
    _initialError = buildInitialError();
    _loadButton = buildLoadButton();
    _body = buildBody();
    for (QWidget* surface : {_loadingSurface, _initialError, _loadButton, _body})
        _surfaces->addWidget(surface);

    // The id sets are marked stale before the refresh, so a drop test made after this change
    // rebuilds them instead of answering from the old lists.
    connect(_store, &ChangeNotifier::changed, this, [this] {
        _idsStale = true;
        refresh();
    });
    // A connection change can alter both the device's right to withdraw and the colour of the
    // error banner, so the rules and the surface are both brought up to date.
    if (_mix)
        connect(_mix, &MixStore::connectionChanged, this, [this] {
            refreshRules();
            refresh();
        });
    refreshRules();
    refresh();
}

RequestPage::~RequestPage()
{
    // Balances an attachment still open when the page goes away. `_store` is a QPointer, so it
    // reads null if the store was destroyed first and no call is made on it.
    if (_attached && _store)
        _store->detachSurface();
}

bool RequestPage::canRequest() const
{
    // The mix store holds this device's class; without it the class is not known.
    return _mix != nullptr;
}

bool RequestPage::isGuest() const
{
    // Without a mix store the device does not count as a guest.
    return _mix && _mix->connectionClass() == ConnectionClass::guest;
}

void RequestPage::setActiveTab(bool active)
{
    _active = active;
    syncAttachment();
}

void RequestPage::syncAttachment()
{
    // Attach and detach calls alternate because `_attached` remembers the last one: selecting the
    // tab twice attaches once. If the store has been destroyed meanwhile, the flag drops to false
    // and no detach call is made.
    const bool attach = _active && _store;
    if (attach == _attached)
        return;
    _attached = attach;
    if (attach)
        _store->attachSurface();
    else if (_store)
        _store->detachSurface();
}

QWidget* RequestPage::buildInitialError()
{
    _initialErrorText = new QLabel();
    _initialErrorText->setObjectName(kInitialErrorKey);
    // The text comes from the store's load error, so it is shown as plain text and any markup in
    // it stays literal.
    _initialErrorText->setTextFormat(Qt::PlainText);
    _initialErrorText->setWordWrap(true);
    _initialErrorText->setAlignment(Qt::AlignCenter);
    ThemeRoles::setTextColor(_initialErrorText, Palette::kSecondaryText);
    auto* retry = new QPushButton(QStringLiteral("Try again"));
    retry->setObjectName(kInitialRetryKey);
    ThemeRoles::makeFilledButton(retry);
    connect(retry, &QPushButton::clicked, this, &RequestPage::loadAll);
    return centredColumn(_surfaces, {_initialErrorText, retry});
}

QWidget* RequestPage::buildLoadButton()
{
    auto* load = new QPushButton(QStringLiteral("Load songs"));
    load->setObjectName(kLoadSongsKey);
    ThemeRoles::makeFilledButton(load);
    connect(load, &QPushButton::clicked, this, &RequestPage::loadAll);
    return centredColumn(_surfaces, {load});
}

QWidget* RequestPage::buildBody()
{
    auto* body = new QWidget(_surfaces);
    body->setObjectName(kBodyKey);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(kPageMargin, 12, kPageMargin, 12);
    column->setSpacing(10);
    if (_mix)
        column->addWidget(new NowPlayingBanner(_mix, _services.art, body));
    column->addWidget(new AcsExhaustedNotice(_services.acsWindows, _mix, body));

    _banner = new RequestTransientErrorBanner(body);
    _banner->hide();
    connect(_banner, &RequestTransientErrorBanner::retryPressed, this, &RequestPage::loadAll);
    // A dismissal clears the error in the store and does not hide the banner here. The banner goes
    // when refresh() next finds no transient error.
    connect(_banner, &RequestTransientErrorBanner::dismissPressed, this, [this] {
        if (_store)
            _store->clearTransientError();
    });
    column->addWidget(_banner);

    _search = new RequestSearchBar(_services.clock ? *_services.clock : Clock::system(), body);
    // A new query only refilters the lists the store already holds; it starts no load.
    connect(_search, &RequestSearchBar::queryCommitted, this, [this](const QString& query) {
        _query = query;
        refresh();
    });
    column->addWidget(_search);

    _noMatches = new QLabel(body);
    _noMatches->setObjectName(kNoMatchesKey);
    _noMatches->setTextFormat(Qt::PlainText);
    _noMatches->setAlignment(Qt::AlignCenter);
    ThemeRoles::setTextColor(_noMatches, Palette::kSecondaryText);
    _noMatches->hide();
    column->addWidget(_noMatches);

    _grid = new RequestPanelGrid(body);
    buildPanels();
    column->addWidget(_grid, 1);
    return body;
}

void RequestPage::buildPanels()
{
    // The order of the specs is fixed by `Panel`: the entry at index 1 becomes panel(mainSongs).
    // The lists in listHolds() and refreshPanels() follow the same order, so a change here must be
    // made there too.
    struct PanelSpec {
        const char* title;
        QRgb accent;
        const char* dropKey;
        bool tip;
    };
    const std::array<PanelSpec, 4> specs{{
        {"Main requests", Palette::kRequestMainList, "request-drop-main-requests", false},
        {"Main songs", Palette::kRequestMainList, "request-drop-main", true},
        {"Vocal requests", Palette::kRequestVocalList, "request-drop-vocals-requests", false},
        {"Vocals", Palette::kRequestVocalList, "request-drop-vocals", false},
    }};
    QList<QWidget*> panels;
    for (std::size_t at = 0; at < specs.size(); ++at) {
        const PanelSpec& spec = specs[at];
        ClipListPanel::Inputs inputs;
        inputs.title = QString::fromUtf8(spec.title);
        inputs.accent = QColor::fromRgba(spec.accent);
        inputs.dropKey = QString::fromLatin1(spec.dropKey);
        inputs.art = _services.art;
        inputs.clock = _services.clock;
        // Passed as a function, so the panel can ask again after the connection class has changed
        // instead of keeping the answer from build time.
        inputs.guest = [this] { return isGuest(); };
        inputs.tips = _services.tips;
        if (spec.tip)
            inputs.firstTileTip = kRequestTapTip;
        _panels[at] = new ClipListPanel(std::move(inputs), _grid);
        panels.append(_panels[at]);
    }
    // Requesting is always offered.
    panel(mainSongs)->setOnTap([this](const QString& clipId) { toggle(clipId, kMainLane); });
    panel(vocals)->setOnTap([this](const QString& clipId) { toggle(clipId, kVocalsLane); });
    // A song dropped on a requests panel is requested when the lane's songs hold it.
    panel(mainRequests)->setDropRule([this](const QString& clipId) { return listHolds(mainSongs, clipId); },
                                     [this](const QString& clipId) { toggle(clipId, kMainLane); });
    panel(vocalRequests)->setDropRule([this](const QString& clipId) { return listHolds(vocals, clipId); },
                                      [this](const QString& clipId) { toggle(clipId, kVocalsLane); });
    _grid->setPanels(panels);
}

void RequestPage::refreshRules()
{
    // There are no panels to set rules on when the page was built without a store.
    if (!_body)
        return;
    // Withdrawing a request, by tap, drag or drop, waits until this device's class is known.
    const bool withdraw = canRequest();
    const auto withdrawTap = [this](const QString& lane) -> ClipListPanel::ClipAction {
        return [this, lane](const QString& clipId) { toggle(clipId, lane); };
    };
    // An empty action takes the tap handler away again, so this method can run on every connection
    // change and leave no earlier rule behind.
    panel(mainRequests)->setOnTap(withdraw ? withdrawTap(kMainLane) : ClipListPanel::ClipAction());
    panel(vocalRequests)->setOnTap(withdraw ? withdrawTap(kVocalsLane) : ClipListPanel::ClipAction());
    panel(mainRequests)->setDraggable(withdraw);
    panel(vocalRequests)->setDraggable(withdraw);
    // The reverse of the drops set in buildPanels(): a song dragged from the requests onto the
    // songs panel is withdrawn. The list test matters because toggle() has no direction of its
    // own; a clip that is not in the requests would be requested by the same call.
    if (withdraw) {
        panel(mainSongs)->setDropRule([this](const QString& clipId) { return listHolds(mainRequests, clipId); },
                                      [this](const QString& clipId) { toggle(clipId, kMainLane); });
        panel(vocals)->setDropRule([this](const QString& clipId) { return listHolds(vocalRequests, clipId); },
                                   [this](const QString& clipId) { toggle(clipId, kVocalsLane); });
    } else {
        panel(mainSongs)->setDropRule({}, {});
        panel(vocals)->setDropRule({}, {});
    }
}

bool RequestPage::listHolds(int list, const QString& clipId)
{
    if (!_store)
        return false;
    // The sets are rebuilt at most once per store change, however many drop tests follow, so a
    // drag costs one hash lookup per test. They hold the store's full lists, not the filtered
    // ones, so a search does not affect which drops are accepted.
    if (_idsStale) {
        const std::array<const QList<ClipItem>*, 4> lists{&_store->mainRequested(), &_store->mainAvailable(),
                                                          &_store->vocalsRequested(), &_store->vocalsAvailable()};
        for (std::size_t at = 0; at < lists.size(); ++at) {
            _ids[at].clear();
            _ids[at].reserve(lists[at]->size());
            for (const ClipItem& clip : *lists[at])
                _ids[at].insert(clip.clipId());
        }
        _idsStale = false;
    }
    return _ids[std::size_t(list)].contains(clipId);
}

void RequestPage::refresh()
{
    if (!_store)
        return;
    // Each of the three first-load surfaces also requires that nothing has loaded yet. A later
    // reload, or a failure of one, therefore leaves the song lists on screen.
    if (_store->isLoading() && !_store->hasLoaded()) {
        _surfaces->setCurrentWidget(_loadingSurface);
        return;
    }
    // Loading is tested before the error, so pressing "Try again" shows the loading surface even
    // if the old error is still set.
    if (_store->loadError() && !_store->hasLoaded()) {
        _initialErrorText->setText(*_store->loadError());
        _surfaces->setCurrentWidget(_initialError);
        return;
    }
    if (!_store->hasLoaded()) {
        _surfaces->setCurrentWidget(_loadButton);
        return;
    }
    _surfaces->setCurrentWidget(_body);
    // The banner takes the amber look only with a mix store that reports a connection; with no mix
    // store it shows the red one.
    if (const std::optional<QString>& error = _store->transientError())
        _banner->showMessage(*error, _mix && _mix->isConnected());
    else
        _banner->hide();
    refreshPanels();
}

void RequestPage::refreshPanels()
{
    const std::array<const QList<ClipItem>*, 4> lists{&_store->mainRequested(), &_store->mainAvailable(),
                                                      &_store->vocalsRequested(), &_store->vocalsAvailable()};
    // Stays false only if the filter leaves all four lists empty; one hit in any panel is enough
    // to suppress the no-matches note.
    bool anyShown = false;
    for (std::size_t at = 0; at < lists.size(); ++at) {
        QList<ClipItem> shown = RequestSongFilter::filtered(*lists[at], _query);
        anyShown |= !shown.isEmpty();
        _panels[at]->setClips(std::move(shown));
    }
    // The vocals panel's own clips are checked first, so songs on show win over the loading state.
    // With none shown, the unfiltered list tells an empty playlist from a search without hits: 40
    // available songs and a query that matches none give `noSongs`, while 0 available songs give
    // `emptyPlaylist`.
    if (!panel(vocals)->clips().isEmpty())
        setVocalsState(VocalsState::songs);
    else if (!_store->vocalsPoolLoaded())
        setVocalsState(VocalsState::loading);
    else if (_store->vocalsAvailable().isEmpty())
        setVocalsState(VocalsState::emptyPlaylist);
    else
        setVocalsState(VocalsState::noSongs);

    // Empty lists without a query are not a failed search, so the note needs a query as well.
    const bool noMatch = !_query.isEmpty() && !anyShown;
    if (noMatch)
        _noMatches->setText(ProductCopy::requestNoMatches(_query));
    _noMatches->setVisible(noMatch);
}

void RequestPage::setVocalsState(VocalsState state)
{
    // Refreshes are frequent, and without this test each one would replace the view and restart
    // the progress ring. `_vocalsState` starts as `songs`, which matches a panel that has not been
    // given a view.
    if (state == _vocalsState)
        return;
    _vocalsState = state;
    switch (state) {
    case VocalsState::loading:
        panel(vocals)->setEmptyState(vocalsStateView(kVocalsLoadingKey, new ProgressRing(18, 2), kVocalsLoadingText));
        return;
    case VocalsState::emptyPlaylist:
        panel(vocals)->setEmptyState(vocalsStateView(
            kVocalsEmptyKey, new ThemeIconView(ThemeIcon::musicNote, Palette::kSecondaryText, kVocalsStateIconPx), kVocalsEmptyText));
        return;
    // Both states remove the special view: either songs are showing, or the search hid them and
    // the page's no-matches logic speaks for all panels.
    case VocalsState::songs:
    case VocalsState::noSongs:
        panel(vocals)->setEmptyState(nullptr);
        return;
    }
}

// Shared by the "Load songs" button and both "Try again" buttons. The task is detached, so this
// returns without a result and the outcome reaches the page through the store's change signal.
void RequestPage::loadAll()
{
    if (_store)
        startDetached(_store->loadAll(), kRequestsLogTag, QStringLiteral("request page load"));
}

// One call serves both requesting and withdrawing. The page does not move the song itself; the
// panels change when the store reports new lists.
void RequestPage::toggle(const QString& clipId, const QString& lane)
{
    if (_store)
        startDetached(_store->toggleRequest(clipId, lane), kRequestsLogTag, QStringLiteral("request toggle"));
}
