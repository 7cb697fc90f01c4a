#pragma once

#include "widgets/settings/host_settings_section.h"

#include <QCoroFwd>

#include <optional>

class QLabel;
class QPushButton;
class QSlider;

// "Content filter": how strongly songs with explicit-sounding lyrics are held
// back, 0 to 2 in steps of 0.1. Every release of the slider writes, also at
// the confirmed value; a failed write puts the slider back.
class ContentFilterSection final : public HostSettingsSection {
    Q_OBJECT

public:
    static inline const QString kSliderKey = QStringLiteral("content-filter-slider");
    static inline const QString kRetryKey = QStringLiteral("content-filter-retry");
    static inline const QString kReadoutKey = QStringLiteral("content-filter-readout");
    static inline const QString kFailedKey = QStringLiteral("content-filter-failed");
    // Slider steps per unit of strength.
    static constexpr int kStepsPerUnit = 10;

    ContentFilterSection(SettingsServices services, QWidget* parent = nullptr);

    [[nodiscard]] double confirmed() const { return _confirmed; }
    [[nodiscard]] double shown() const { return _shown; }
    [[nodiscard]] bool loaded() const { return _loaded; }

private:
    QCoro::Task<void> maybeFetch();
    QCoro::Task<void> onChangeEnd(double strength);
    void retry();
    void onSliderValue(int value);
    void render();

    double _confirmed = 0.0;
    double _shown = 0.0;
    bool _saving = false;
    bool _loaded = false;
    bool _readFailed = false;
    std::optional<QString> _readMessage;
    RefetchOnReconnect* _refetch;
    QWidget* _failure;
    QLabel* _failureLine;
    QPushButton* _retry;
    QWidget* _control;
    QSlider* _slider;
    QLabel* _readout;
};
