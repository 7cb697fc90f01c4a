#pragma once

#include <QRgb>
#include <QString>
#include <QWidget>

class QLabel;

// The three lines on how to join that stand beside a host's join code; the
// last names the guest Wi-Fi when there is one.
class JoinInstructions final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kWifiLineKey = QStringLiteral("join-instructions-wifi");

    struct Style {
        int pixelSize;
        QRgb color;
    };

    JoinInstructions(const QString& networkName, Style style, bool alignStart, QWidget* parent = nullptr);

    // The Wi-Fi line follows a network name that is being typed.
    void setNetworkName(const QString& networkName);

private:
    QLabel* _wifiLine;
};
