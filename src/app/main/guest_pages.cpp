/*
 * Builds each guest page by filling its Inputs from registry lookups and the caller's callbacks,
 * then moving them into a new page. Two helpers wrap the clipboard and the LAN browse in closures,
 * so the pages receive plain functions for these. Most lookups are passed on as they come, so an
 * unpublished store reaches the page as a null pointer. The pages are created without a parent
 * here, so the caller has to take ownership.
 */
#include "main/guest_pages.h"

#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/dns_sd_service_browser.h"
#include "platform/preference_store.h"
#include "services/discovery/host_identity.h"
#include "services/discovery/mdns_discovery_service.h"
#include "services/guests/clipboard_join_source.h"
#include "state/account_store.h"
#include "state/guest_session_store.h"
#include "utils/provider_registry.h"
#include "widgets/guests/discover_hosts_page.h"
#include "widgets/guests/join_flow_page.h"
#include "widgets/guests/waiting_room_page.h"

#include <QCoroTask>

#include <memory>

namespace {

// The clipboard read of a page, which keeps its source alive.
ClipboardJoinOffer::ClipboardRead clipboardReadOf(const ProviderRegistry& providers)
{
    Clipboard* clipboard = providers.find<Clipboard>();
    if (!clipboard)
        return {};
    // A std::function must be copyable, so the source is shared: copies of the closure read
    // through the same one, and it goes with the last copy.
    auto source = std::make_shared<ClipboardJoinSource>(*clipboard);
    return [source] { return source->readText(); };
}

// The application's browse of the LAN; the desktop's DNS-SD unless one was published.
std::function<QCoro::Task<DiscoveryOutcome>()> discoveryOf(const ProviderRegistry& providers)
{
    std::shared_ptr<MdnsDiscoveryService> service;
    // A published service is only borrowed, so its shared_ptr gets a deleter that does nothing;
    // the default deleter would destroy an object that is owned elsewhere. The closure must then
    // not be called after that service is gone. A service made in the other branch is really owned
    // by the closure.
    if (MdnsDiscoveryService* published = providers.find<MdnsDiscoveryService>())
        service = std::shared_ptr<MdnsDiscoveryService>(published, [](MdnsDiscoveryService*) {});
    else
        service = std::make_shared<MdnsDiscoveryService>(DnsSdServiceBrowser::factory(), Clock::system());
    return [service] { return service->discover(); };
}

}  // namespace

namespace GuestPages {

QWidget* joinFlow(const ProviderRegistry& providers, std::function<void()> leave)
{
    JoinFlowPage::Inputs inputs;
    inputs.session = providers.find<GuestSessionStore>();
    inputs.leave = std::move(leave);
    inputs.readClipboard = clipboardReadOf(providers);
    inputs.account = providers.find<AccountStore>();
    inputs.clipboard = providers.find<Clipboard>();
    return new JoinFlowPage(std::move(inputs));
}

QWidget* hostPicker(const ProviderRegistry& providers, const QString& unreachableAddress, HostPickerActions actions)
{
    DiscoverHostsPage::Inputs inputs;
    inputs.pick = std::move(actions.pick);
    inputs.unreachableAddress = unreachableAddress;
    inputs.join = std::move(actions.join);
    inputs.back = std::move(actions.back);
    // Called for each page: with no published service every page browses through one of its own,
    // otherwise they share the published one.
    inputs.discover = discoveryOf(providers);
    inputs.hostIdentity = providers.find<HostIdentity>();
    return new DiscoverHostsPage(std::move(inputs));
}

QWidget* waitingRoom(const ProviderRegistry& providers, WaitingRoomActions actions)
{
    WaitingRoomPage::Inputs inputs;
    inputs.pick = std::move(actions.pick);
    inputs.join = std::move(actions.join);
    inputs.clipboardJoin = std::move(actions.clipboardJoin);
    inputs.hostPicker = std::move(actions.hostPicker);
    inputs.startOver = std::move(actions.startOver);
    // The standard link actions need a clipboard to refer to. Without one, links keeps the default
    // of Inputs.
    if (Clipboard* clipboard = providers.find<Clipboard>())
        inputs.links = WaitingRoomLinkActions::standard(*clipboard);
    inputs.readClipboard = clipboardReadOf(providers);
    inputs.tour = WaitingRoomPage::standardTour();
    inputs.discover = discoveryOf(providers);
    inputs.preferences = providers.find<PreferenceStore>();
    return new WaitingRoomPage(std::move(inputs));
}

}  // namespace GuestPages
