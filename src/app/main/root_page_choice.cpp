/*
 * Maps one set of gate facts to the page to show, with no state kept between calls. The checks run
 * in a fixed order: unreadable settings, the arrival route, the account gate, a guest join, then
 * the engine route; the first that answers decides. The wizard flag in the result comes back in
 * the next facts, so the caller has to carry it over.
 */
#include "main/root_page_choice.h"

#include "services/discovery/local_lan_address.h"

namespace {

const QString kLiveMixTab = QStringLiteral("Live Mix");
const QString kDegradedHealth = QStringLiteral("degraded");

RootPageChoice pageOf(RootPage page)
{
    RootPageChoice choice;
    choice.page = page;
    return choice;
}

// An absent phase counts the same as idle: no guest journey.
bool guestJourney(const RootGateFacts& facts)
{
    return facts.guestPhase && *facts.guestPhase != GuestJoinPhase::idle;
}

RootPageChoice guestRoute(const RootGateFacts& facts)
{
    if (facts.guestPhase == GuestJoinPhase::joined) {
        RootPageChoice choice = pageOf(RootPage::shell);
        choice.initialTab = kLiveMixTab;
        return choice;
    }
    return pageOf(RootPage::joinFlow);
}

// Needs `facts.arrival` to be set. No value means arrival has nothing to show, and `choose` goes
// on to the later checks.
std::optional<RootPageChoice> arrivalRoute(const RootGateFacts& facts, bool joinInFlight)
{
    const RootGateFacts::Arrival& arrival = *facts.arrival;
    const std::optional<RootGateFacts::Account>& account = facts.account;
    if (!arrival.loaded || (account && account->status == AccountStatus::unknown) || joinInFlight)
        return pageOf(RootPage::loading);
    if (arrival.pendingApproval && account)
        return pageOf(account->status == AccountStatus::signedIn ? RootPage::deviceApproval : RootPage::arrivalSignIn);
    if (guestJourney(facts))
        return guestRoute(facts);
    if (arrival.resolved || arrival.role || (account && account->status != AccountStatus::signedOut)) {
        // `hasConnected` keeps a dropped connection from bringing the waiting room back.
        if (arrival.role == ArrivalRole::waiting && !facts.connected && !facts.hasConnected)
            return pageOf(RootPage::waitingRoom);
        if (account && account->needsFirstRunChoice) {
            RootPageChoice choice = pageOf(RootPage::accountGate);
            // Both hold only until arrival is resolved: an unresolved host gets the way back and
            // the framing, another role only the way back.
            choice.accountGateBack = arrival.role.has_value() && !arrival.resolved;
            choice.accountGateHostFraming = arrival.role == ArrivalRole::host && !arrival.resolved;
            return choice;
        }
        return std::nullopt;
    }
    return pageOf(RootPage::arrivalChooser);
}

RootPageChoice offline(EngineOfflineVariant variant)
{
    RootPageChoice choice = pageOf(RootPage::engineOffline);
    choice.offlineVariant = variant;
    return choice;
}

RootPageChoice engineRoute(const RootGateFacts& facts, bool wizardShownBefore)
{
    const bool loopbackTarget = LocalLanAddress::addressIsLoopbackHost(facts.targetAddress);
    // Comes before the wizard and the shell, so an expired grace period replaces even a page in
    // use.
    if (facts.dropGraceExpired && !facts.connected)
        return loopbackTarget ? offline(EngineOfflineVariant::connectionLost) : pageOf(RootPage::hostPicker);

    // Keeps the wizard up once its own scan runs: with onboarding no longer needed, but the wizard
    // shown last time and a scan engaged, the shell would otherwise take its place midway.
    const bool wizardEngaged = wizardShownBefore && facts.scanEngaged.value_or(false);
    if ((facts.needsLibraryOnboarding == true || wizardEngaged) && !facts.wizardDone) {
        RootPageChoice choice = pageOf(RootPage::firstRunWizard);
        choice.wizardShownLastBuild = true;
        return choice;
    }
    // A known answer is enough here, since a needed onboarding gets this far only when the wizard
    // is done.
    if (facts.needsLibraryOnboarding.has_value() || facts.wizardDone) {
        RootPageChoice choice = pageOf(RootPage::shell);
        if (facts.openLiveMixTab)
            choice.initialTab = kLiveMixTab;
        return choice;
    }
    if (facts.connected
        && (facts.workerHealth == kDegradedHealth || (facts.workerStalled && facts.workerStarting)))
        return offline(EngineOfflineVariant::workerStalled);
    if (!facts.connectTimedOut || facts.connected || facts.hasConnected)
        return pageOf(RootPage::engineStartup);
    if (loopbackTarget)
        return offline(EngineOfflineVariant::engineNotRunning);
    return pageOf(RootPage::hostPicker);
}

}  // namespace

RootPageChoice RootPageChoice::choose(const RootGateFacts& facts)
{
    const bool wizardShownBefore = facts.wizardShownLastBuild;
    if (facts.settingsUnreadable || (facts.account && facts.account->settingsUnreadable))
        return pageOf(RootPage::savedSettingsError);

    const bool scheduleDirectJoin = facts.launchJoin && !facts.launchJoinScheduled && facts.guestPhase
                                    && facts.account && facts.account->status != AccountStatus::unknown;
    const auto withJoin = [scheduleDirectJoin](RootPageChoice choice) {
        choice.scheduleDirectJoin = scheduleDirectJoin;
        return choice;
    };

    if (facts.arrival) {
        // A join scheduled by this very choice already counts as in flight, so the page is
        // `loading` at once and not the chooser for a frame.
        if (std::optional<RootPageChoice> arrival = arrivalRoute(facts, facts.launchJoinInFlight || scheduleDirectJoin))
            return withJoin(*arrival);
    }
    // With arrival facts present, this check, the first-run choice and the guest journey were
    // already settled by `arrivalRoute`; they decide only when there are none.
    if (facts.account) {
        if (facts.account->status == AccountStatus::unknown)
            return withJoin(pageOf(RootPage::loading));
        if (facts.account->needsFirstRunChoice) {
            RootPageChoice choice = pageOf(RootPage::accountGate);
            choice.accountGateJoinAction = facts.guestPhase.has_value();
            return withJoin(choice);
        }
    }
    if (guestJourney(facts))
        return withJoin(guestRoute(facts));
    return withJoin(engineRoute(facts, wizardShownBefore));
}
