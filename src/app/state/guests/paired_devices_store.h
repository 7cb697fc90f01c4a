#pragma once

#include "models/guests/paired_device.h"
#include "state/change_notifier.h"
#include "state/guests/paired_devices_error_kind.h"
#include "utils/engine_failure.h"

#include <QCoroFwd>
#include <QList>
#include <QString>

#include <optional>

class GuestSettingsRequests;

// The devices paired with this engine, read and forgotten one request at a
// time: `refresh` during a request does nothing, `forgetAll` answers false.
// A failed read keeps the list read before.
class PairedDevicesStore final : public ChangeNotifier {
    Q_OBJECT

public:
    explicit PairedDevicesStore(GuestSettingsRequests& requests, QObject* parent = nullptr);

    [[nodiscard]] const QList<PairedDevice>& devices() const { return _devices; }
    [[nodiscard]] bool loaded() const { return _loaded; }
    [[nodiscard]] bool busy() const { return _busy; }
    [[nodiscard]] const std::optional<PairedDevicesErrorKind>& errorKind() const { return _errorKind; }
    // The short cause sentence shown after what could not be done.
    [[nodiscard]] const std::optional<QString>& errorCause() const { return _errorCause; }
    [[nodiscard]] const QString& errorDetails() const { return _errorDetails; }
    // The last failure was the forget request itself, not the read after it.
    [[nodiscard]] bool forgetFailed() const { return _forgetFailed; }
    // How many pairings the last forget revoked, when the engine said.
    [[nodiscard]] const std::optional<qint64>& revoked() const { return _revoked; }

    QCoro::Task<void> refresh();
    // True when the pairings were revoked and the list read again without error.
    QCoro::Task<bool> forgetAll();

private:
    void begin();
    void end();
    QCoro::Task<void> read();
    void recordRefusal(const EngineFailure& failure, const QString& action);
    void recordTransportFailure(const EngineFailure& failure, const QString& action);

    GuestSettingsRequests& _requests;
    QList<PairedDevice> _devices;
    bool _loaded = false;
    bool _busy = false;
    std::optional<PairedDevicesErrorKind> _errorKind;
    std::optional<QString> _errorCause;
    QString _errorDetails;
    bool _forgetFailed = false;
    std::optional<qint64> _revoked;
};
