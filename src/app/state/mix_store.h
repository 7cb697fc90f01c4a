#pragma once

#include "state/change_notifier.h"

#include <QString>

#include <optional>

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

    // The engine address shown while connecting ("host:port").
    [[nodiscard]] const QString& wsServerAddress() const { return _wsServerAddress; }
    void setWsServerAddress(const QString& address);

    // None until the engine's capability reply said whether the library needs onboarding.
    [[nodiscard]] std::optional<bool> needsLibraryOnboarding() const { return _needsLibraryOnboarding; }
    void setNeedsLibraryOnboarding(bool value);

private:
    QString _wsStatus = kStatusDisconnected;
    QString _wsServerAddress;
    std::optional<bool> _needsLibraryOnboarding;
};
