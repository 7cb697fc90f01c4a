/*
 * Runs the tabbed frame around the app's pages. Tab presses, label requests and role changes all
 * end in rebuild(), which derives the tabs from the role, drops pages that should not persist,
 * shows or builds the selected one and updates the bar. _selected is the requested index and may
 * briefly lie outside the current role's tabs; _pages maps a tab label to its live page. The
 * playhead is created before the first page and outlives the last. Work that should wait for the
 * current call to finish is queued with zero timers, which die with the shell.
 */
#include "widgets/shell/app_shell.h"

#include "constants/palette.h"
#include "models/engine/connection_class.h"
#include "services/gestures/transport_gestures.h"
#include "services/support/support_services.h"
#include "state/mix_status_store.h"
#include "state/mix_store.h"
#include "state/playhead_controller.h"
#include "tutorial/tutorial_controller.h"
#include "tutorial/tutorial_flyout_host.h"
#include "utils/provider_registry.h"
#include "widgets/mix/audio_dropout_toast.h"
#include "widgets/mix/gpu_install_defect_toast.h"
#include "widgets/mix/mix_restore_notice_toast.h"
#include "widgets/mix/stem_decode_failure_toast.h"
#include "widgets/mix/tap_give_up_toast.h"
#include "widgets/mix_launcher/mix_launcher.h"
#include "widgets/guests/guest_leave_button.h"
#include "widgets/mix_page/mix_page.h"
#include "widgets/overlay/overlay_host.h"
#include "widgets/requests/request_page.h"
#include "widgets/shell/lane_tap.h"
#include "widgets/shell/shell_nav_bar.h"
#include "widgets/shell/shell_tab_pages.h"
#include "widgets/support/crash_report_offer.h"
#include "widgets/theme/theme_roles.h"

#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kLeaveButtonInset = 8;

}  // namespace

AppShell::AppShell(const ProviderRegistry& providers, std::optional<QString> initialTabLabel, SettingsSave onSettingsSave,
                   QWidget* parent)
    : QWidget(parent)
    , _providers(providers)
    , _onSettingsSave(std::move(onSettingsSave))
    , _store(providers.find<MixStore>())
    , _transport(TransportGestures::from(providers))
    , _pageArea(new QWidget(this))
    , _stack(new QStackedWidget(_pageArea))
    , _bar(new ShellNavBar(this))
{
    setObjectName(kObjectName);
    ThemeRoles::setBackground(this, Palette::kBackground);
    // Made ahead of the first rebuild(), since pages receive the pointer when built. Without a
    // store it stays null.
    if (_store)
        _playhead = std::make_unique<PlayheadController>(*_store);

    _pageArea->setObjectName(kPageAreaName);
    auto* area = new QVBoxLayout(_pageArea);
    area->setContentsMargins(0, 0, 0, 0);
    area->addWidget(_stack);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_pageArea, 1);
    column->addWidget(_bar);

    // Mix-start code on any page reaches the tab switch through this.
    new MixLauncher([this](const QString& label) { selectTabByLabel(label); }, this);

    // Above the pages, bottom to top; each finds its own stores.
    MixStore* mix = _store;
    auto* support = providers.find<SupportServices>();
    new StemDecodeFailureToast(mix, support, this);
    new AudioDropoutToast(mix, this);
    new GpuInstallDefectToast(mix, this);
    new MixRestoreNoticeToast(providers.find<MixStatusStore>(), this);
    new TapGiveUpToast(mix, support, this);
    new TutorialFlyoutHost(providers.find<TutorialController>(), _pageArea);
    // A joined guest's way out, over the content at its top-left corner.
    auto* leave = new GuestLeaveButton(providers, _pageArea);
    leave->move(kLeaveButtonInset, kLeaveButtonInset);

    connect(_bar, &ShellNavBar::tapped, this, &AppShell::tapTab);
    connect(this, &AppShell::requestsRefreshAsked, this, [this] { ShellTabPages::refreshRequestsOnOpen(_providers); });
    if (_store) {
        connect(_store, &MixStore::connectionChanged, this, [this] {
            // A shell taken off screen, on its way out, follows no role: the
            // reset that ends a guest's session would build a host's pages into it.
            if (!isHidden() && isHost() != _host)
                rebuild();
        });
    }
    rebuild();
    if (initialTabLabel) {
        // The label is copied into the closure because the constructor's argument is gone by then.
        QTimer::singleShot(0, this, [this, label = *initialTabLabel] { selectTabByLabel(label); });
    }
}

// Members are destroyed before the QWidget base deletes its children. Left to that order, the
// pages would outlive _playhead, so they are deleted by hand first.
AppShell::~AppShell()
{
    // The pages read the playhead until they go.
    dropPagesNotIn({});
    if (_playhead)
        _playhead->dispose();
}

void AppShell::showEvent(QShowEvent*)
{
    // The page's overlay is known once the shell is placed: its snack bars stay above the bar, and the
    // crash-report offer shows its banners there.
    OverlayHost* overlay = OverlayHost::of(this);
    if (overlay)
        overlay->keepSnackBarsAbove(_bar);
    if (_crashOfferMounted)
        return;
    auto* support = _providers.find<SupportServices>();
    if (!support || !overlay)
        return;
    // Set once both the support services and the overlay were found, so a show that lacks either
    // leaves the offer to a later one, and repeated shows don't mount a second.
    _crashOfferMounted = true;
    new CrashReportOffer(*support, *overlay, this);
}

bool AppShell::isHost() const
{
    // Without a store the shell takes the host's tabs.
    return !_store || _store->connectionClass() == ConnectionClass::host;
}

QString AppShell::shownLabel() const
{
    // Falls back to 0 just as rebuild() does: with _selected at 3 and two labels, the first label
    // is returned.
    const int shown = _selected >= 0 && _selected < _labels.size() ? _selected : 0;
    return _labels.value(shown);
}

MixPage* AppShell::mixPage() const
{
    // A page that was never built or has been dropped gives a null entry, and the cast passes the
    // null on.
    return qobject_cast<MixPage*>(_pages.value(kLiveMix).data());
}

RequestPage* AppShell::requestPage() const
{
    return qobject_cast<RequestPage*>(_pages.value(kRequests).data());
}

QWidget* AppShell::shownPage() const
{
    return _stack->currentWidget();
}

void AppShell::selectTabByLabel(const QString& label)
{
    const int index = int(_labels.indexOf(label));
    if (index < 0 || index == _selected)
        return;
    _selected = index;
    rebuild();
}

void AppShell::tapTab(int index)
{
    // Unlike selectTabByLabel(), a press on the current tab isn't ignored, so pressing Requests
    // again asks for another refresh.
    _selected = index;
    rebuild();
    if (_labels.value(index) == kRequests)
        emit requestsRefreshAsked();
}

void AppShell::handleLaneTap(const QString& lane)
{
    // The leading :: picks the free function; the member of the same name would otherwise hide it.
    if (_store)
        ::handleLaneTap(*_store, _transport, lane);
}

void AppShell::rebuild()
{
    _host = isHost();
    // Taken from the index as stored, before it is brought into range.
    const bool mixActive = _selected == (_host ? 1 : 0);
    const QList<ShellTabPage> tabs = ShellTabPages::forRole(_host);
    _labels.clear();
    QList<ShellNavBar::Item> items;
    for (const ShellTabPage& tab : tabs) {
        _labels.append(tab.label);
        items.append({tab.key, tab.icon, tab.label});
    }
    int shown = _selected;
    // Suppose the index is 3 and the new role has two tabs. Tab 0 shows at once, but mixActive was
    // computed from 3 and is false. The queued pass stores 0 and rebuilds, which settles it.
    // _resetPending keeps rebuilds in between from queuing more passes.
    if (shown < 0 || shown >= tabs.size()) {
        shown = 0;
        if (!_resetPending) {
            _resetPending = true;
            QTimer::singleShot(0, this, [this] {
                _resetPending = false;
                _selected = 0;
                rebuild();
            });
        }
    }
    const ShellTabPage& tab = tabs[shown];
    // The stack's pages go while a tab outside it shows.
    QStringList kept;
    for (const ShellTabPage& each : tabs) {
        // On an inStack tab the first test keeps every label of the role; on any other tab the
        // inStack labels are left out. Labels of the other role never enter the list, so their
        // pages are dropped as well.
        if (tab.inStack || !each.inStack)
            kept.append(each.label);
    }
    dropPagesNotIn(kept);
    reportActiveSurface(tab.surface);
    showPage(tab);
    if (MixPage* mix = mixPage())
        mix->setActiveTab(mixActive);
    // The request page counts as on screen, and reloads on request changes, only while its tab is selected.
    if (RequestPage* requests = requestPage())
        requests->setActiveTab(tab.label == kRequests);
    // Items go in before the index, which counts within the new list.
    _bar->setItems(items);
    _bar->setCurrentIndex(shown);
}

void AppShell::showPage(const ShellTabPage& tab)
{
    // A reference into the hash, so the page built below is stored by assigning to it. The guarded
    // pointer also reads as empty if the page was destroyed elsewhere, and it is then built anew.
    QPointer<QWidget>& page = _pages[tab.label];
    if (!page) {
        const ShellTabContext context{
            .providers = _providers,
            .playhead = _playhead.get(),
            .selectTab = [this](const QString& label) { selectTabByLabel(label); },
            .laneTap = [this](const QString& lane) { handleLaneTap(lane); },
            .settingsSave = _onSettingsSave,
        };
        page = tab.build(context, _stack);
        _stack->addWidget(page);
    }
    _stack->setCurrentWidget(page);
}

void AppShell::dropPagesNotIn(const QStringList& labels)
{
    for (auto it = _pages.begin(); it != _pages.end();) {
        if (labels.contains(it.key())) {
            ++it;
            continue;
        }
        // Deleting the widget also takes it out of the stack; an entry already null is simply
        // erased.
        delete it->data();
        it = _pages.erase(it);
    }
}

void AppShell::reportActiveSurface(const QString& surface)
{
    // The optional starts empty, so the first surface is always reported; after that, rebuilds on
    // the same surface stay silent.
    if (_lastReported == surface)
        return;
    _lastReported = surface;
    // Queued so that rebuild() has put the page in place before the tips controller hears of its
    // surface.
    QTimer::singleShot(0, this, [this, surface] {
        if (auto* tips = _providers.find<TutorialController>())
            tips->setActiveSurface(surface);
    });
}
