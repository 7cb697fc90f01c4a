#include "join_shots.h"

#include "models/engine/discovered_host.h"
#include "models/engine/register_guest_result.h"
#include "platform/clock.h"
#include "services/accounts/auth_api_error.h"
#include "shot_session.h"
#include "state/guest_session_store.h"
#include "utils/detached_task.h"
#include "platform/json_file_preference_store.h"
#include "widgets/guests/discover_hosts_page.h"
#include "widgets/guests/join_flow_page.h"
#include "widgets/guests/waiting_room_page.h"

#include <QCoroTask>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// A session whose link dials nowhere: the screens only show its phases.
GuestSessionStore::Link quietLink()
{
    // Connecting does nothing and reports nothing back, so a join that waits for a connection
    // stays in its working phase.
    GuestSessionStore::Link link;
    link.connect = [](QString, int) {};
    link.disconnect = [] {};
    link.registerGuest = [](RegisterGuestArgs) -> QCoro::Task<RegisterGuestResult> { co_return RegisterGuestResult{}; };
    link.getPairChallenge = [](QString) -> QCoro::Task<QString> { co_return QString(); };
    link.isTimeout = [](const std::exception_ptr&) { return false; };
    return link;
}

// Awaits nothing, so a search ends as soon as it runs. The outcome has one host that answered and
// one address that did not, to show both.
QCoro::Task<DiscoveryOutcome> foundStudio()
{
    DiscoveryOutcome outcome;
    outcome.hosts = {DiscoveredHost(QStringLiteral("Studio._quorbel._tcp.local."), QStringLiteral("192.168.1.9"), 6789,
                                    QStringLiteral("studio"), QStringLiteral("Friday night"), QStringLiteral("abc"))};
    outcome.unreachable = {QStringLiteral("169.254.10.4")};
    co_return outcome;
}

bool takeJoinScreenShots(ShotSession& session)
{
    GuestSessionStore::Wiring wiring;
    wiring.identity = [] { return GuestIdentity{std::nullopt, QStringLiteral("acct-shots")}; };
    wiring.lanHostProof = [](QString, QString) -> QCoro::Task<QString> {
        throw AuthApiError(QStringLiteral("network"));
        // Not reached, but it makes the lambda a coroutine. Without it the exception would leave
        // the call itself instead of being kept in the task until that is awaited.
        co_return QString();
    };
    GuestSessionStore guests(std::move(wiring), quietLink(), Clock::system());
    guests.beginJoin();
    JoinFlowPage::Inputs inputs;
    inputs.session = &guests;
    inputs.leave = [] {};
    auto* page = new JoinFlowPage(std::move(inputs));
    session.showPage(page);
    page->findChild<QPushButton*>(QStringLiteral("join-manual-toggle"))->click();
    page->linkField()->setText(QStringLiteral("https://quorbel.app/join#s=…&h=…"));
    page->addressField()->setText(QStringLiteral("192.168.1.5:6789"));
    ShotSession::settle();
    bool saved = session.save(QStringLiteral("join_entry"));

    guests.retry();
    // Runs detached, so that the wait below can turn the event loop while the join goes on to its
    // failure.
    startDetached(guests.joinDirect(QStringLiteral("192.168.1.20"), QStringLiteral("secret"), 6789,
                                    QStringLiteral("host-install")),
                  QStringLiteral("shots"), QStringLiteral("a join that needs internet"));
    ShotSession::waitUntil([&] { return guests.phase() == GuestJoinPhase::failed; });
    ShotSession::settle();
    saved &= session.save(QStringLiteral("join_failure_needs_internet"));

    // Here no phase is waited for: the picture is meant to catch the join while it is still under
    // way.
    startDetached(guests.joinAsGuest(), QStringLiteral("shots"), QStringLiteral("joining as a guest"));
    ShotSession::settle();
    saved &= session.save(QStringLiteral("join_working"));
    // Ends the pending join first, then takes down the page that points at the local session.
    guests.leave();
    session.showPage(new QWidget);
    return saved;
}

}  // namespace

bool takeJoinShots(ShotSession& session)
{
    bool saved = takeJoinScreenShots(session);

    DiscoverHostsPage::Inputs picker;
    picker.pick = [](const QString&) {};
    picker.unreachableAddress = QStringLiteral("192.168.1.40:6789");
    picker.join = [] {};
    picker.discover = foundStudio;
    auto* pickerPage = new DiscoverHostsPage(std::move(picker));
    session.showPage(pickerPage);
    ShotSession::waitUntil([&] { return !pickerPage->searching(); });
    ShotSession::settle();
    saved &= session.save(QStringLiteral("host_picker"));

    // A folder of its own keeps the run away from stored preferences. It is declared before the
    // store that writes into it, so it is destroyed after that store.
    QTemporaryDir folder;
    JsonFilePreferenceStore preferences(folder.filePath(QStringLiteral("waiting-room.json")));
    // Blocks until the value is stored, so the waiting room finds it set from the start.
    QCoro::waitFor(preferences.setBool(WaitingRoomPage::kBrowseOkKey, true));
    WaitingRoomPage::Inputs room;
    room.discover = foundStudio;
    room.preferences = &preferences;
    room.tour = WaitingRoomPage::standardTour();
    room.startOver = [] {};
    auto* roomPage = new WaitingRoomPage(std::move(room));
    session.showPage(roomPage);
    ShotSession::waitUntil([&] { return !roomPage->searching(); });
    ShotSession::settle();
    saved &= session.save(QStringLiteral("waiting_room"));
    // Replaces the waiting room while the preferences it points to still exist.
    session.showPage(new QWidget);
    return saved;
}
