#pragma once

#include "platform/network_kind.h"

#include <QObject>

// Follows the kind of the link the computer is on, through the system's
// network information (NetworkManager on Linux). It reads `unknown` until the
// system has answered, and for good when no network information is available,
// so the metered-link rules apply while nothing better is known.
class ConnectivityWatcher final : public QObject {
    Q_OBJECT

public:
    explicit ConnectivityWatcher(QObject* parent = nullptr);

    // Subscribes to link changes (once) and reads the current link.
    void start();
    // The current link kind.
    [[nodiscard]] NetworkKind call() const { return _kind; }

private:
    void subscribe();
    void onLinkChanged();
    void reportMissingBackend();

    NetworkKind _kind = NetworkKind::unknown;
    bool _subscribed = false;
    bool _changeArrived = false;
    bool _missingBackendReported = false;
};
