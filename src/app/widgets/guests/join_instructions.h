#pragma once

#include <QFont>
#include <QRgb>
#include <QString>
#include <QWidget>

// The three lines on how to join that stand next to a host's join code: scan
// the code, open the link without the app, and which Wi-Fi to be on.
class JoinInstructions final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kWifiKey = QStringLiteral("join-instructions-wifi");

    // `wifiName` may be empty; the lines start at the left when
    // `alignStart`, else they are centred.
    JoinInstructions(const QString& wifiName, const QFont& font, QRgb color, bool alignStart, QWidget* parent = nullptr);
};
