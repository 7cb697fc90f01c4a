#pragma once

#include "widgets/settings/host_settings_section.h"

#include <QCoroFwd>

class QLabel;
class QSlider;

// "Master volume": the engine's master gain from -60 to +6 dB in 1 dB steps.
// Releasing the slider on the confirmed gain sends nothing; a failed write
// puts it back. Until the engine answers it stands at 0.0 dB, unconfirmed.
class MasterGainSection final : public HostSettingsSection {
    Q_OBJECT

public:
    static inline const QString kSliderKey = QStringLiteral("master-gain-slider");
    static inline const QString kReadoutKey = QStringLiteral("master-gain-readout");
    static inline const QString kRowKey = QStringLiteral("master-gain-row");
    static inline const QString kFailedKey = QStringLiteral("master-gain-failed");

    MasterGainSection(SettingsServices services, QWidget* parent = nullptr);

    [[nodiscard]] double confirmed() const { return _confirmed; }
    [[nodiscard]] double shown() const { return _shown; }
    [[nodiscard]] bool loaded() const { return _loaded; }

private:
    QCoro::Task<void> maybeFetch();
    QCoro::Task<void> onChangeEnd(double gainDb);
    void onSliderValue(int value);
    void render();

    double _confirmed = 0.0;
    double _shown = 0.0;
    bool _saving = false;
    bool _loaded = false;
    QSlider* _slider;
    QLabel* _readout;
};
