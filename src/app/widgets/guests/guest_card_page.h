#pragma once

#include <QString>
#include <QWidget>

#include <optional>

// A white page to print or show to guests: how to join, the guest Wi-Fi's
// code (when there is one) and the mix's join code. "Close" closes the page,
// which is deleted then.
class GuestCardPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kQrSidePx = 200;
    static inline const QString kPageKey = QStringLiteral("guest-card-page");
    static inline const QString kCloseKey = QStringLiteral("guest-card-close");
    static inline const QString kWifiQrKey = QStringLiteral("guest-card-wifi-qr");
    static inline const QString kJoinQrKey = QStringLiteral("guest-card-join-qr");

    GuestCardPage(QString joinLink, std::optional<QString> wifiPayload, QString networkName, int qrSidePx = kQrSidePx,
                  QWidget* parent = nullptr);
};
