#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// "Try again" under a failed scan: it scans the wizard's folder again, so it
// is enabled only while the folder field holds one, and otherwise says why.
class RetryRow final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kButtonKey = QStringLiteral("onboarding-retry-button");
    static inline const QString kUnavailableKey = QStringLiteral("onboarding-retry-unavailable");

    explicit RetryRow(QWidget* parent = nullptr);

    void setAvailable(bool available);
    [[nodiscard]] QPushButton* button() const { return _button; }

signals:
    void retryPressed();

private:
    QPushButton* _button;
    QLabel* _unavailable;
};
