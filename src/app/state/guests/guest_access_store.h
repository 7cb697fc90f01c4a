#pragma once

#include "state/change_notifier.h"
#include "utils/engine_failure.h"

#include <QCoroFwd>
#include <QString>

#include <functional>
#include <optional>

class GuestSettingsRequests;
struct GuestAccessReply;

// Whether guests may join this engine, its join secret and install id (from
// which the join link is built), read and changed one request at a time. A
// call while a request is in flight is dropped. Nothing is kept locally, and
// the secret is never logged.
class GuestAccessStore final : public ChangeNotifier {
    Q_OBJECT

public:
    explicit GuestAccessStore(GuestSettingsRequests& requests, QObject* parent = nullptr);

    [[nodiscard]] const std::optional<bool>& guestsAllowed() const { return _guestsAllowed; }
    [[nodiscard]] const std::optional<QString>& joinSecret() const { return _joinSecret; }
    [[nodiscard]] const std::optional<QString>& hostInstallId() const { return _hostInstallId; }
    // Every device on the network joins with control of the mix.
    [[nodiscard]] const std::optional<bool>& allHost() const { return _allHost; }
    // A whole guest-access state has been read once.
    [[nodiscard]] bool loaded() const { return _loaded; }
    [[nodiscard]] bool busy() const { return _busy; }
    [[nodiscard]] const std::optional<QString>& error() const { return _error; }
    [[nodiscard]] const std::optional<QString>& errorDetails() const { return _errorDetails; }
    // How many guests the last new code or switching off disconnected.
    [[nodiscard]] const std::optional<qint64>& disconnectedGuests() const { return _disconnectedGuests; }
    // The join link, when both the install id and the secret are known.
    [[nodiscard]] std::optional<QString> joinPayload() const;

    QCoro::Task<void> load();
    QCoro::Task<void> setGuestsAllowed(bool allowed);
    QCoro::Task<void> regenerate();

private:
    using Send = std::function<QCoro::Task<EngineResult<GuestAccessReply>>()>;

    QCoro::Task<void> call(QString action, bool readsDisconnected, Send send);
    void recordFailure(const EngineFailure& failure, const QString& action);
    void ingest(const GuestAccessReply& reply, bool readsDisconnected);

    GuestSettingsRequests& _requests;
    std::optional<bool> _guestsAllowed;
    std::optional<QString> _joinSecret;
    std::optional<QString> _hostInstallId;
    std::optional<bool> _allHost;
    bool _loaded = false;
    bool _busy = false;
    std::optional<QString> _error;
    std::optional<QString> _errorDetails;
    std::optional<qint64> _disconnectedGuests;
};
