/*
 * Assembles the device approval page from the stores in the provider registry and turns the guest
 * session into a plain join function. A missing account store means no page at all, while a
 * missing guest session store only leaves the page without a pairer.
 */
#include "widgets/arrival/arrival_device_approval.h"

#include "models/guests/device_approval.h"
#include "platform/clock.h"
#include "platform/dns_sd_service_browser.h"
#include "services/accounts/device_approval_link.h"
#include "services/accounts/device_grant_api.h"
#include "services/discovery/mdns_presence.h"
#include "state/account_store.h"
#include "state/guest_session_store.h"
#include "utils/app_log.h"
#include "utils/provider_registry.h"
#include "widgets/guests/device_approval_page.h"

#include <QCoroTask>
#include <QPointer>

namespace {

// Joins through the guest session and reads how the journey ended.
QCoro::Task<GuestJourneyOutcome> joinAndRead(QPointer<GuestSessionStore> store, QString link)
{
    if (!store)
        co_return GuestJourneyOutcome{};
    QCoro::Task<void> joining = store->submitCode(std::move(link));
    co_await std::move(joining);
    // Checked a second time because the store can be destroyed while the join is awaited; a
    // default outcome is then the answer.
    co_return store ? GuestJourneyOutcome::of(*store) : GuestJourneyOutcome{};
}

QWidget* buildDeviceApprovalPage(const ProviderRegistry& providers, const DeviceApproval& approval,
                                 std::function<void()> onDone)
{
    // The page takes the account store by reference, so it cannot be built without one and callers
    // must expect null.
    AccountStore* account = providers.find<AccountStore>();
    if (!account) {
        AppLog::e(QStringLiteral("arrival"), QStringLiteral("a device approval was shown, but this build has no account store"));
        return nullptr;
    }
    const SubmitJoinLink submit = joinThroughGuestSession(providers.find<GuestSessionStore>());
    // An empty `submit` has to become an empty pairer here: wrapped by guestJourneyPairer, it
    // would look usable to the page.
    return new DeviceApprovalPage(*account, DeviceApprovalLink::of(approval), std::move(onDone),
                                  DeviceGrantApi::production(),
                                  submit ? guestJourneyPairer(submit, Clock::system()) : JoinPairer{},
                                  mdnsPresence(DnsSdServiceBrowser::factory(), Clock::system()));
}

}  // namespace

// Starts as the application's builder; assigning another function replaces it for later callers.
DeviceApprovalScreenBuilder deviceApprovalScreenBuilder = buildDeviceApprovalPage;

SubmitJoinLink joinThroughGuestSession(GuestSessionStore* guests)
{
    if (!guests)
        return {};
    // The returned function may outlive the store, so it holds a guarded pointer and not the raw
    // one.
    return [store = QPointer<GuestSessionStore>(guests)](QString link) { return joinAndRead(store, std::move(link)); };
}
