#pragma once

#include "main/host_surface_hydration.h"
#include "main/root_gate_clocks.h"
#include "state/change_notifier.h"

#include <QCoroFwd>

#include <functional>
#include <memory>

class Clock;
class HostIdentity;
class MixStore;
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
    RootGate(WebSocketService& link, MixStore& mix, HostIdentity& hostIdentity,
             std::shared_ptr<PreferenceStore> preferences, HostSurfaceHydration hydration, Clock& clock,
             QObject* parent = nullptr);
    ~RootGate() override;

    // Starts the update clock and, without waiting, the service start-up.
    void start(std::function<void()> refreshUpdateNudge);

    [[nodiscard]] const RootGateClocks& clocks() const { return _clocks; }
    [[nodiscard]] bool settingsUnreadable() const { return _settingsUnreadable; }
    [[nodiscard]] bool hydrationDeferred() const { return _hydration.deferred(); }

    // Reads the saved address and connects to it; also the retry of an
    // unreadable one.
    QCoro::Task<void> initServices();
    // Arms the clocks for `address` and dials it.
    void connectTo(const QString& address);

    // What a deliberate host switch forgets about the engine being left.
    void setHostScopedReset(std::function<void()> reset) { _hostScopedReset = std::move(reset); }
    // Leaves the engine for the already saved `address`: forgets the
    // host-scoped state, closes the link and dials the new address. The
    // connect clocks and their target stay as they are.
    void switchHost(const QString& address);

private:
    QCoro::Task<void> afterHostConnect();
    QCoro::Task<void> saveConfirmedAddress(QString address);

    WebSocketService& _link;
    MixStore& _mix;
    HostIdentity& _hostIdentity;
    std::shared_ptr<PreferenceStore> _preferences;
    HostSurfaceHydration _hydration;
    RootGateClocks _clocks;
    std::function<void()> _hostScopedReset;
    bool _settingsUnreadable = false;
};
