#pragma once

#include "models/mix/target_bpm_reading.h"

#include <QCoroFwd>
#include <QPointer>
#include <QWidget>

#include <optional>

class DjControlRequests;
class MixStore;
class QLabel;
class QProgressBar;
class QPushButton;
class ToggleSwitch;

// The mix's target tempo: Auto, or a fixed tempo from 40 to 220 BPM set with
// a stepper. It reads the engine's target once when made; the switch and the
// readout follow the engine's last confirmed reading, the stepper shows the
// user's value at once.
class TargetBpmControl final : public QWidget {
    Q_OBJECT

public:
    static constexpr double kMinBpm = 40;
    static constexpr double kMaxBpm = 220;
    static constexpr double kInitialBpm = 120;

    TargetBpmControl(DjControlRequests* requests, MixStore* mix, QWidget* parent = nullptr);

    [[nodiscard]] double value() const { return _value; }
    [[nodiscard]] const TargetBpmReading& reading() const { return _reading; }
    [[nodiscard]] bool sending() const { return _sending; }

private:
    QCoro::Task<void> load();
    QCoro::Task<void> send(std::optional<double> target);
    void nudge(double step);
    void onToggle(bool on);
    [[nodiscard]] bool connected() const;
    void refresh();

    DjControlRequests* _requests;
    QPointer<MixStore> _mix;
    bool _loading = true;
    bool _loadFailed = false;
    TargetBpmReading _reading{QStringLiteral("auto"), std::nullopt};
    double _value = kInitialBpm;
    bool _sending = false;
    QString _failureReason;

    QProgressBar* _spinner;
    QLabel* _unavailable;
    QWidget* _content;
    ToggleSwitch* _switch;
    QLabel* _readout;
    QLabel* _autoLine;
    QWidget* _stepper;
    QPushButton* _dec;
    QLabel* _valueLabel;
    QPushButton* _inc;
};
