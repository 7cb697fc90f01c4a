#pragma once

#include <QWidget>

#include <functional>

class ElidedPushButton;
class OnboardingBanner;
class QLabel;
class QProgressBar;
class QPushButton;
struct HomeDashboardPageInputs;

// The "Ready for mashups" block of the home's drawer: the gave-up and halt
// boxes, then the running pass with its phase, bar and time left, the
// stopped pass or where the library stands, the notes that apply, and the
// controls that start or stop preparing by hand. Each line is made once and
// shown or hidden as the figures change.
class HomeCoverageBody final : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> onProcessNow;
        std::function<void()> onStopProcessing;
    };

    static inline const QString kKey = QStringLiteral("home-coverage-body");

    explicit HomeCoverageBody(Actions actions, QWidget* parent = nullptr);

    void setInputs(const HomeDashboardPageInputs& inputs);

private:
    QLabel* line(const QString& key);

    Actions _actions;
    OnboardingBanner* _gaveUp;
    OnboardingBanner* _halt;
    QLabel* _haltRemedy;
    QLabel* _progress;
    QLabel* _phase;
    QProgressBar* _bar;
    QLabel* _eta;
    QLabel* _estimate;
    QLabel* _stopped;
    QLabel* _readiness;
    QLabel* _skipped;
    QLabel* _mainOnly;
    QLabel* _gpuRedo;
    QLabel* _fastStart;
    QWidget* _handStart;
    ElidedPushButton* _processNow;
    QPushButton* _stop;
    QLabel* _pausedNote;
    QLabel* _note;
    QLabel* _unavailable;
};
