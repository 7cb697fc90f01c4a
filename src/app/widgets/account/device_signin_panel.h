#pragma once

#include "models/accounts/device_signin_snapshot.h"
#include "platform/scheduled_timer.h"

#include <QCoroFwd>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AccountStore;
class Clock;
class DeviceSigninBackend;
class PayloadQr;
class QLabel;
class QPushButton;
class QVBoxLayout;
struct HostSessionError;

// Signs this computer in from the user's phone: the engine starts a device
// sign-in, the panel shows its code and a QR code of the approval address,
// reads the progress every `pollIntervalMs` while it is pending, and once
// approved binds the store to the engine, which then holds the session.
class DeviceSigninPanel final : public QWidget {
    Q_OBJECT

public:
    enum class Local { starting, unavailable, finishing, adoptFailed };

    static inline const QString kKey = QStringLiteral("device-signin-panel");
    static inline const QString kTitleKey = QStringLiteral("device-signin-title");
    static inline const QString kHintKey = QStringLiteral("device-signin-hint");
    static inline const QString kQrKey = QStringLiteral("device-signin-qr");
    static inline const QString kCodeKey = QStringLiteral("device-signin-code");
    static inline const QString kExpiresKey = QStringLiteral("device-signin-expires");
    static inline const QString kStatusKey = QStringLiteral("device-signin-status");
    static inline const QString kNewCodeKey = QStringLiteral("device-signin-new-code");
    static constexpr int kQrSidePx = 168;

    DeviceSigninPanel(AccountStore& store, DeviceSigninBackend& signin, Clock& clock, qint64 pollIntervalMs,
                      std::function<void()> onSignedIn, QWidget* parent = nullptr);
    ~DeviceSigninPanel() override;

    [[nodiscard]] const std::optional<DeviceSigninSnapshot>& snapshot() const { return _snapshot; }
    [[nodiscard]] std::optional<Local> local() const { return _local; }
    [[nodiscard]] bool isBusy() const { return _busy; }
    [[nodiscard]] bool isPolling() const { return _poll.isActive(); }
    // Whole minutes left on the code, rounded up; 0 without one.
    [[nodiscard]] int minutesLeft() const;

private:
    enum class Operation { begin, restart };

    QCoro::Task<void> run(Operation operation);
    void apply(const DeviceSigninSnapshot& snapshot);
    QCoro::Task<void> readProgress();
    QCoro::Task<void> adopt();
    void render();

    QPointer<AccountStore> _store;
    DeviceSigninBackend& _signin;
    Clock& _clock;
    qint64 _pollIntervalMs;
    std::function<void()> _onSignedIn;

    std::optional<DeviceSigninSnapshot> _snapshot;
    std::optional<Local> _local = Local::starting;
    qint64 _snapshotAtMs;
    ScheduledTimer _poll;
    bool _busy = false;
    bool _adopting = false;

    QWidget* _pending = nullptr;
    QLabel* _hint = nullptr;
    QVBoxLayout* _qrSlot = nullptr;
    PayloadQr* _qr = nullptr;
    QLabel* _code = nullptr;
    QLabel* _expires = nullptr;
    QLabel* _status = nullptr;
    QPushButton* _newCode = nullptr;
};
