#pragma once

#include "state/change_notifier.h"

#include <QString>

// The live mix as this device sees it. The engine client is the only writer
// of the connection status; screens count the application as connected
// exactly when it is `kStatusConnected`.
class MixStore final : public ChangeNotifier {
    Q_OBJECT

public:
    static inline const QString kStatusConnected = QStringLiteral("connected");
    static inline const QString kStatusReconnecting = QStringLiteral("reconnecting");
    static inline const QString kStatusDisconnected = QStringLiteral("disconnected");

    explicit MixStore(QObject* parent = nullptr);

    [[nodiscard]] const QString& wsStatus() const { return _wsStatus; }
    [[nodiscard]] bool isConnected() const { return _wsStatus == kStatusConnected; }

    // Notifies on every call, also when the status is unchanged: a second
    // "connected" after a quick reconnect is still news to the listeners.
    void setWsStatus(const QString& status);

private:
    QString _wsStatus = kStatusDisconnected;
};
