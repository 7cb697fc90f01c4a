#pragma once

#include "main/root_gate_facts.h"
#include "main/root_page_choice.h"

#include <QCoroFwd>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

#include <functional>

class AccountStore;
struct DeviceApproval;
class AppShell;
class ArrivalStore;
class GuestSessionStore;
class LibraryProgressFeed;
class ScanLibraryStore;
class MixStore;
class ProviderRegistry;
class QStackedWidget;
class QWidget;
class RootGate;

// Shows the root gate's choice in the application's page stack: on every
// notification of the gate or the live mix store it chooses again, and
// replaces the page only when the choice changed. It also keeps the gate's
// one-way wizard flags.
class RootGateView final : public QObject {
    Q_OBJECT

public:
    RootGateView(const ProviderRegistry& providers, QStackedWidget& pages, QObject* parent = nullptr);
    ~RootGateView() override;

    [[nodiscard]] const RootPageChoice& choice() const { return _choice; }
    [[nodiscard]] QWidget* page() const { return _page; }
    // The facts the next choice reads.
    [[nodiscard]] RootGateFacts facts() const;

    // The wizard's two completions.
    void wizardFinished();
    void wizardStartedMix();

    // The actions the arrival and account pages are given: a guest join (the
    // arrival role becomes `join` first), and a role chosen on the chooser.
    // Also answers the account's first-run choice as guest, and submits
    // `link` when one is given.
    QCoro::Task<void> startGuestJoin(std::optional<QString> link = std::nullopt);
    void arrivalChosen(ArrivalRole role);
    // "Find another host" on the offline page: the host picker over the page.
    void openHostPicker();

private:
    void choose();
    // Watches the scan store the wizard follows, in place of the one before.
    void watchFollowedScan();
    [[nodiscard]] QWidget* makePage(const RootPageChoice& choice);
    // The first run's onboarding; both of its exits tell the tips.
    [[nodiscard]] QWidget* firstRunWizardPage();
    void noteWizardCompleted();
    // The account gate as arrival shows it: with a way back to the chooser,
    // or under the banner of a device approval that waits for a sign-in.
    [[nodiscard]] QWidget* withArrivalBack(const RootPageChoice& choice, QWidget* accountGate);
    [[nodiscard]] QWidget* withApprovalBanner(QWidget* accountGate);
    // What closing a device approval does: the pending approval is dropped.
    [[nodiscard]] std::function<void()> clearApprovalAction(const DeviceApproval& approval) const;
    [[nodiscard]] QWidget* deviceApprovalPage();
    // Brings the start-up or offline page on screen up to date with the
    // facts, where the choice kept the same page.
    void updatePage(const RootGateFacts& facts);
    [[nodiscard]] QWidget* makeEngineOfflinePage(EngineOfflineVariant variant, const RootGateFacts& facts);
    // The launcher's join, once per view, after the frame that scheduled it.
    QCoro::Task<void> runDirectJoin();
    void closeHostPicker();
    [[nodiscard]] QWidget* accountGatePage(const RootPageChoice& choice);
    [[nodiscard]] QWidget* joinFlowPage();
    // `asRoute`: pushed over the gate's page, with a way back.
    [[nodiscard]] QWidget* hostPickerPage(bool asRoute);
    [[nodiscard]] QWidget* waitingRoomPage();
    // A computer found from the waiting room: this device becomes its remote.
    QCoro::Task<void> connectFromWaitingRoom(QString address);

    const ProviderRegistry& _providers;
    QStackedWidget& _pages;
    QPointer<RootGate> _gate;
    QPointer<MixStore> _mix;
    QPointer<AccountStore> _account;
    QPointer<ArrivalStore> _arrival;
    QPointer<GuestSessionStore> _guests;
    QPointer<LibraryProgressFeed> _libraryProgress;
    QPointer<ScanLibraryStore> _watchedScan;
    QPointer<QWidget> _page;
    QPointer<QWidget> _hostPicker;
    RootPageChoice _choice;
    bool _chosen = false;
    bool _wizardShownLastBuild = false;
    bool _wizardDone = false;
    bool _openLiveMixTab = false;
    bool _launchJoinScheduled = false;
    bool _launchJoinInFlight = false;
};
