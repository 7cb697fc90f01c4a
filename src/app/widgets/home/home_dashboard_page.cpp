/*
 * Builds one scrolling column of fixed slots in the constructor, then refills it from a fresh set
 * of inputs at each rebuild. `setInputs` stores the inputs and runs `apply`, which hands the cards
 * to their slots and switches between the first-run body and the library cards with the drawer.
 * The open or closed state of the settings and the drawer lives in flags that `apply` leaves
 * alone, so a rebuild doesn't close them. Scroll bar signals and the show event feed
 * `watchExtent`, which turns the cue at the bottom edge on or off on a later turn of the event
 * loop.
 */
#include "widgets/home/home_dashboard_page.h"

#include "constants/palette.h"
#include "widgets/home/home_card_slot.h"
#include "widgets/home/home_first_run_body.h"
#include "widgets/home/home_more_drawer.h"
#include "widgets/home/home_scroll_cue.h"
#include "widgets/home/home_status_header.h"
#include "widgets/home/home_status_line.h"
#include "widgets/theme/centred_scroll_page.h"
#include "widgets/theme/theme_roles.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kListMaxWidth = 760;
constexpr int kListPadding = 16;
constexpr int kCardSpacing = 12;

}  // namespace

// Order matters here: the slots, header and drawer must exist before `apply` at the end, which
// uses them without null checks. `_firstRun` is the exception and stays null until it is needed.
HomeDashboardPage::HomeDashboardPage(HomeDashboardPageInputs inputs, Actions actions, SettingsServices settings,
                                     QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs))
    , _actions(std::move(actions))
    , _settings(std::move(settings))
{
    setObjectName(kObjectName);
    ThemeRoles::setBackground(this, Palette::kBackground);

    auto* content = new QWidget();
    content->setMaximumWidth(kListMaxWidth);
    auto* column = _column = new QVBoxLayout(content);
    column->setContentsMargins(kListPadding, kListPadding, kListPadding, kListPadding);
    column->setSpacing(kCardSpacing);

    _updateBanner = new HomeCardSlot(QStringLiteral("home-update-banner-slot"), content);
    column->addWidget(_updateBanner);
    _header = new HomeStatusHeader(
        _settings,
        [this](const QString& address) {
            // Calling an empty std::function throws, so this callback and the drawer's are tested
            // first; an action left unset does nothing.
            if (_actions.onSettingsSave)
                _actions.onSettingsSave(address);
        },
        [this] { toggleSettings(); }, content);
    column->addWidget(_header);
    // The slots enter the column once, in display order, so a card that arrives late still lands
    // in its place and doesn't move the others around.
    _resumeCard = new HomeCardSlot(QStringLiteral("home-resume-card-slot"), content);
    _currentMixCard = new HomeCardSlot(QStringLiteral("home-current-mix-card-slot"), content);
    _playlistShelf = new HomeCardSlot(QStringLiteral("home-playlist-shelf-slot"), content);
    _guestAccessSection = new HomeCardSlot(QStringLiteral("home-guest-access-slot"), content);
    for (HomeCardSlot* slot : {_resumeCard, _currentMixCard, _playlistShelf, _guestAccessSection})
        column->addWidget(slot);

    HomeMoreDrawer::Actions drawer;
    drawer.onAddMusic = [this] {
        if (_actions.onAddMusic)
            _actions.onAddMusic();
    };
    drawer.livePool.onAddToLiveMix = [this](const QString& playlist) {
        if (_actions.onAddToLiveMix)
            _actions.onAddToLiveMix(playlist);
    };
    drawer.livePool.onOpenLibrary = [this] {
        if (_actions.onOpenLibrary)
            _actions.onOpenLibrary();
    };
    drawer.coverage.onProcessNow = [this] {
        if (_actions.onProcessNow)
            _actions.onProcessNow();
    };
    drawer.coverage.onStopProcessing = [this] {
        if (_actions.onStopProcessing)
            _actions.onStopProcessing();
    };
    drawer.onToggle = [this] { toggleMore(); };
    _moreDrawer = new HomeMoreDrawer(std::move(drawer), content);
    column->addWidget(_moreDrawer);

    _list = placeCentredInScroll(this, content, Qt::AlignTop);
    _list->setObjectName(QStringLiteral("home-dashboard-list"));
    // A child of the page rather than of the scrolled content, so it stays at the bottom edge
    // while the list moves under it.
    _scrollCue = new HomeScrollCue(this);
    _scrollCue->hide();
    QScrollBar* scroll = _list->verticalScrollBar();
    // Scrolling changes the value, while growing content or a resized window changes the range;
    // either can alter how much lies below.
    connect(scroll, &QScrollBar::valueChanged, this, &HomeDashboardPage::watchExtent);
    connect(scroll, &QScrollBar::rangeChanged, this, &HomeDashboardPage::watchExtent);

    _header->setExpanded(false);
    _moreDrawer->setExpanded(false);
    apply();
}

HomeDashboardPage::~HomeDashboardPage() = default;

void HomeDashboardPage::setInputs(HomeDashboardPageInputs inputs)
{
    _inputs = std::move(inputs);
    apply();
}

void HomeDashboardPage::apply()
{
    const bool firstRun = _inputs.lifecycle == HomeLifecycle::firstRun;
    // The banner ignores the layout and shows in first run too, unlike the four cards below.
    _updateBanner->hold(_inputs.updateBanner);
    _updateBanner->showIfHolding(true);
    _header->setStatus(_inputs.connectionStatus, homeStatusLine(_inputs.connectionStatus, _inputs.healthText));

    _resumeCard->hold(_inputs.resumeCard);
    _currentMixCard->hold(_inputs.currentMixCard);
    _playlistShelf->hold(_inputs.playlistShelf);
    _guestAccessSection->hold(_inputs.guestAccessSection);
    // The cards are handed over even in first run and merely hidden, so changing the layout alone
    // doesn't discard them.
    for (HomeCardSlot* slot : {_resumeCard, _currentMixCard, _playlistShelf, _guestAccessSection})
        slot->showIfHolding(!firstRun);

    // An entry card outside first run still needs a holder, so the body is made for it and kept
    // hidden. Once made, the body stays and is also told when there is no entry card any more.
    if (firstRun || _inputs.entryCard)
        ensureFirstRunBody();
    if (_firstRun) {
        _firstRun->holdEntryCard(_inputs.entryCard);
        _firstRun->setVisible(firstRun);
    }
    _moreDrawer->setVisible(!firstRun);
    // In first run the drawer keeps its old figures; it catches up here in the same pass that
    // shows it again.
    if (!firstRun)
        _moreDrawer->setInputs(_inputs);
}

void HomeDashboardPage::ensureFirstRunBody()
{
    if (_firstRun)
        return;
    _firstRun = new HomeFirstRunBody(
        [this] {
            if (_actions.onAddMusic)
                _actions.onAddMusic();
        },
        _column->parentWidget());
    // Placed directly before the drawer by looking up its index, so the position holds if more
    // widgets are added above.
    _column->insertWidget(_column->indexOf(_moreDrawer), _firstRun);
}

void HomeDashboardPage::toggleSettings()
{
    _settingsExpanded = !_settingsExpanded;
    _header->setExpanded(_settingsExpanded);
}

void HomeDashboardPage::toggleMore()
{
    _moreExpanded = !_moreExpanded;
    _moreDrawer->setExpanded(_moreExpanded);
}

void HomeDashboardPage::watchExtent()
{
    // Before the page is first laid out the list's extents mean nothing yet.
    if (!isVisible())
        return;
    const QScrollBar* scroll = _list->verticalScrollBar();
    const bool show = HomeScrollCue::wanted(scroll->maximum(), scroll->value());
    if (show == _showScrollCue)
        return;
    // `show` is worked out now but applied on a later turn. Several notices can queue the same
    // change, so the flag is compared again inside: of two queued `true` calls, the second finds
    // nothing to do. The page may also have been hidden meanwhile.
    QMetaObject::invokeMethod(
        this,
        [this, show] {
            if (!isVisible() || show == _showScrollCue)
                return;
            _showScrollCue = show;
            placeScrollCue();
            _scrollCue->setVisible(show);
        },
        Qt::QueuedConnection);
}

void HomeDashboardPage::placeScrollCue()
{
    // The viewport's geometry is relative to the list, so the list's own position is added to get
    // page coordinates.
    const QRect viewport = _list->viewport()->geometry().translated(_list->pos());
    // QRect::bottom() is one less than top plus height. For a viewport at 0 with height 600 it
    // gives 599, so the 1 is added back to set the cue flush with the lower edge.
    _scrollCue->setGeometry(viewport.left(), viewport.bottom() + 1 - HomeScrollCue::kHeight, viewport.width(),
                            HomeScrollCue::kHeight);
    _scrollCue->raise();
}

void HomeDashboardPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeScrollCue();
}

void HomeDashboardPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Changes that came while the page was hidden were ignored, so the extent is checked anew
    // here.
    watchExtent();
}
