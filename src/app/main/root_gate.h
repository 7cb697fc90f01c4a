#pragma once

#include "main/host_surface_hydration.h"
#include "main/root_gate_clocks.h"
#include "models/engine/engine_build_verdict.h"
#include "platform/method_channel.h"
#include "state/change_notifier.h"

#include <QCoroFwd>
#include <QPointer>

#include <optional>

#include <functional>
#include <memory>

class AccountStore;
class ArrivalStore;
class Clock;
class EngineBuildChecker;
class HostIdentity;
class MixStore;
class OwnIpv4Snapshot;
class PreferenceStore;
class WebSocketService;

// Owns the engine connection's life as the user sees it: reads the saved
// address and makes the first connection, keeps the connect clocks in step
// with the link (a move to a superseding address re-arms them without a
// second dial; a confirmed move is saved), and fills the host's stores after
// each host connect.
class RootGate final : public ChangeNotifier {
    Q_OBJECT

public:
    // A join the launcher asked for: the engine's address and the join secret.
    struct LaunchJoin {
        QString host;
        QString secret;
        bool operator==(const LaunchJoin&) const = default;
    };

    RootGate(WebSocketService& link, MixStore& mix, HostIdentity& hostIdentity,
             std::shared_ptr<PreferenceStore> preferences, HostSurfaceHydration hydration, Clock& clock,
             QObject* parent = nullptr);
    ~RootGate() override;

    // Starts the update clock and, without waiting, the service start-up.
    void start(std::function<void()> refreshUpdateNudge);

    [[nodiscard]] const RootGateClocks& clocks() const { return _clocks; }
    [[nodiscard]] bool settingsUnreadable() const { return _settingsUnreadable; }
    [[nodiscard]] bool hydrationDeferred() const { return _hydration.deferred(); }
    // The last verdict on the engine's build; "not checked" at first.
    [[nodiscard]] const EngineBuildVerdict& engineBuild() const { return _engineBuild; }
    // The link's hand-shake generation whose build check passed; -1 for none.
    [[nodiscard]] qint64 buildCheckedGeneration() const { return _buildCheckedGeneration; }

    // What checks an engine's build. The host hand-shake with an engine on
    // this computer is held until it answered; without it nothing is held.
    void setBuildChecker(EngineBuildChecker* checker);

    // This computer's own addresses: an address to dial that names one of
    // them is dialled on loopback. Without them an address is dialled as it is.
    void setOwnAddresses(OwnIpv4Snapshot* snapshot);
    // Where the launcher's values are asked for. Without it there are none.
    void setLaunchChannel(MethodChannel channel) { _launchChannel = std::move(channel); }
    // The launcher's join secret and host, when it gave both: the service
    // start-up then dials nothing, and the root view runs the join.
    [[nodiscard]] const std::optional<LaunchJoin>& launchJoin() const { return _launchJoin; }
    // An address dialled at start-up in place of the saved one, never saved.
    void setAddressOverride(std::optional<QString> address) { _addressOverride = std::move(address); }

    // Reads the launcher's values (a join secret with a host stops here; a
    // host alone is saved as the engine address), waits for this computer's
    // own addresses, reads the saved address and connects to it; also the
    // retry of an unreadable one.
    QCoro::Task<void> initServices();
    // "Try again" on the saved-settings page: reads the saved settings
    // again, reloads the account state when there is one and, once its
    // settings read, runs the service start-up again.
    QCoro::Task<void> retrySavedSettings();
    // Arms the clocks for `address` and dials it, on loopback when it names
    // this computer: the first connection and a host picked by the user.
    void connectTo(const QString& address);

    // The arrival state to mark resolved when a host is first reached, and
    // the account that tells whether a guest or signed-in user reached it
    // (and whose state `retrySavedSettings` reloads). Either may be null.
    void watchArrival(ArrivalStore* arrival, AccountStore* account);

    // What a deliberate host switch forgets about the engine being left.
    void setHostScopedReset(std::function<void()> reset) { _hostScopedReset = std::move(reset); }
    // Leaves the engine for the already saved `address`: forgets the
    // host-scoped state, closes the link and dials the new address. The
    // connect clocks and their target stay as they are.
    void switchHost(const QString& address);
    // A host the user picked: saves it as the engine address, forgets the
    // host-scoped state, closes the link and dials it with fresh clocks.
    QCoro::Task<void> commitEngineAddress(QString address);

    // Fills the host's stores, as after a host connect; for a host remote, whose link runs in guest mode.
    QCoro::Task<void> hydrateHostSurface();
    // Shows the guest session's one-time pairing notice.
    void announcePairing(const QString& notice) { emit pairedWithHost(notice); }

signals:
    // A one-time account message after a binding, shown as a transient message.
    void hostNotice(const QString& text);
    // A one-time message that this device paired with the host it joined.
    void pairedWithHost(const QString& text);

private:
    void onConnectionChanged();
    void noteHostReached();
    [[nodiscard]] bool engineBuildCheckApplies(bool logSkip) const;
    QCoro::Task<bool> engineBuildAllowsDriving();
    void setEngineBuild(const EngineBuildVerdict& verdict);
    QCoro::Task<void> afterHostConnect();
    // Binds the account to the engine on this computer, or unbinds it from
    // another computer's engine or a guest connection.
    QCoro::Task<void> bindAccount();
    void onEngineStartupChanged();
    QCoro::Task<void> saveConfirmedAddress(QString address);
    // True when the launcher asked for a join, which then replaces the first connection.
    QCoro::Task<bool> readLaunchValues();

    WebSocketService& _link;
    MixStore& _mix;
    HostIdentity& _hostIdentity;
    std::shared_ptr<PreferenceStore> _preferences;
    HostSurfaceHydration _hydration;
    RootGateClocks _clocks;
    std::function<void()> _hostScopedReset;
    QPointer<ArrivalStore> _arrival;
    QPointer<AccountStore> _account;
    QPointer<EngineBuildChecker> _buildChecker;
    QPointer<OwnIpv4Snapshot> _ownAddresses;
    std::optional<QString> _addressOverride;
    std::optional<MethodChannel> _launchChannel;
    std::optional<LaunchJoin> _launchJoin;
    EngineBuildVerdict _engineBuild = EngineBuildVerdict::notChecked();
    qint64 _buildCheckedGeneration = -1;
    bool _settingsUnreadable = false;
    bool _workerWasStarting = false;
};
