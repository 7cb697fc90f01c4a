#pragma once

#include <QWidget>

struct ScanProgressState;
class LiveFailureList;
class QLabel;
class QPushButton;

// The block under a running scan's progress: what is left and how long it
// may take, what failed, and either a first mix to play once enough songs
// are ready or the way out while the work goes on.
class MidScanHatch final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kBackgroundKey = QStringLiteral("onboarding-background-line");
    static inline const QString kRateKey = QStringLiteral("onboarding-prepare-rate-line");
    static inline const QString kUntimedKey = QStringLiteral("onboarding-prepare-untimed-line");
    static inline const QString kSeparationKey = QStringLiteral("onboarding-prepare-separation-line");
    static inline const QString kFailedKey = QStringLiteral("onboarding-prepare-failed-line");
    static inline const QString kFailedReasonKey = QStringLiteral("onboarding-prepare-failed-reason");
    static inline const QString kStartMixingKey = QStringLiteral("onboarding-start-mixing-now");
    static inline const QString kShortfallKey = QStringLiteral("onboarding-min-clips-short-midscan");
    static inline const QString kContinueKey = QStringLiteral("onboarding-continue-without-waiting");

    explicit MidScanHatch(QWidget* parent = nullptr);

    void showState(const ScanProgressState& state);
    // A first mix is starting: the play button waits, its label unchanged.
    void setIgniting(bool igniting);

signals:
    void playPressed();
    void continuePressed();

private:
    QLabel* _background;
    QLabel* _rate;
    QLabel* _untimed;
    QLabel* _separation;
    QLabel* _failed;
    QLabel* _failedReason;
    LiveFailureList* _failures;
    QPushButton* _play;
    QLabel* _nothingReady;
    QLabel* _shortfall;
    QPushButton* _continue;
};
