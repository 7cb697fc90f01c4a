#pragma once

#include "widgets/settings/host_settings_section.h"

#include <QCoroFwd>
#include <QList>

class QLabel;
class QSlider;

// "Mix quality": the engine's tier on a five-stop slider. The tier is also
// kept in the preference "quorbel_mix_quality" and shown from there until
// the engine confirms one, by a read, a write or its broadcast; a broadcast
// wins over a read still on its way.
class MixQualitySection final : public HostSettingsSection {
    Q_OBJECT

public:
    static inline const QString kSliderKey = QStringLiteral("mix-quality-slider");
    static inline const QString kStopKeyPrefix = QStringLiteral("mix-quality-stop-");
    static inline const QString kFailedKey = QStringLiteral("mix-quality-failed");
    static inline const QString kPreferenceKey = QStringLiteral("quorbel_mix_quality");

    MixQualitySection(SettingsServices services, QWidget* parent = nullptr);

    [[nodiscard]] const QString& tier() const { return _tier; }
    [[nodiscard]] double position() const { return _position; }
    [[nodiscard]] bool loaded() const { return _loaded; }

private:
    QCoro::Task<void> maybeFetch();
    QCoro::Task<void> onChangeEnd(double position);
    QCoro::Task<std::optional<QString>> readPersistedTier();
    void writePersistedTier(const QString& tier);
    void onBroadcast(const QString& tier);
    void onSliderValue(int value);
    void render();

    QString _tier;
    double _position;
    bool _saving = false;
    bool _loaded = false;
    bool _listening = false;
    QSlider* _slider;
    QList<QLabel*> _stops;
};
