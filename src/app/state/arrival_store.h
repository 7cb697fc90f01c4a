#pragma once

#include "models/guests/device_approval.h"
#include "state/arrival_role.h"
#include "state/change_notifier.h"

#include <QCoroFwd>
#include <QString>

#include <memory>
#include <optional>

class Clock;
class PreferenceStore;

// How this computer arrived: the role chosen on first start, whether a host
// has been reached since, and a device approval waiting on this device. The
// root gate picks its arrival pages from it. Every operation changes the
// field and notifies before it writes the preference, so the pages follow
// at once; a failed write is the failure of the operation's result.
class ArrivalStore final : public ChangeNotifier {
    Q_OBJECT

public:
    static inline const QString kRoleKey = QStringLiteral("quorbel_arrival_role");
    static inline const QString kResolvedKey = QStringLiteral("quorbel_arrival_resolved");
    static inline const QString kPendingApprovalKey = QStringLiteral("quorbel_arrival_pending_approval");
    // A pending approval older than this at load is dropped.
    static constexpr qint64 kApprovalFreshMs = 600'000;

    ArrivalStore(std::shared_ptr<PreferenceStore> preferences, Clock& clock, QObject* parent = nullptr);

    [[nodiscard]] bool loaded() const { return _loaded; }
    [[nodiscard]] const std::optional<ArrivalRole>& role() const { return _role; }
    [[nodiscard]] bool resolved() const { return _resolved; }
    [[nodiscard]] const std::optional<DeviceApproval>& pendingApproval() const { return _pendingApproval; }

    // Reads the saved arrival state, then is loaded. Fails when the saved
    // preferences cannot be read; nothing is taken over then.
    QCoro::Task<void> load();
    // Loaded with nothing saved: the way on after a failed `load`.
    void startWithoutSavedState();

    // Notifies and writes even when the role is the same.
    QCoro::Task<void> choose(ArrivalRole role);
    QCoro::Task<void> startOver();
    // Once: later calls do nothing.
    QCoro::Task<void> markResolved();
    // Only when `approval` is the pending one, secret included.
    QCoro::Task<void> clearPendingApproval(DeviceApproval approval);

private:
    [[nodiscard]] QCoro::Task<std::optional<ArrivalRole>> readRole();
    [[nodiscard]] QCoro::Task<std::optional<DeviceApproval>> readPendingApproval();

    std::shared_ptr<PreferenceStore> _preferences;
    Clock& _clock;
    bool _loaded = false;
    std::optional<ArrivalRole> _role;
    bool _resolved = false;
    std::optional<DeviceApproval> _pendingApproval;
};
