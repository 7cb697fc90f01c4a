#pragma once

#include "models/engine/audio_health.h"
#include "widgets/settings/host_settings_section.h"

#include <QCoroFwd>

#include <optional>

class ElidedLabel;
class ProgressRing;
class QLabel;
class QPushButton;

// The engine's audio output under the host controls: the device it plays to,
// a warning while that device is missing or the stream is being retried, and
// "Reconnect audio", which asks the engine to reopen its output and then
// polls its health every 500 ms, at most 24 times, until the stream is open.
class AudioOutputRow final : public HostSettingsSection {
    Q_OBJECT

public:
    static inline const QString kDeviceNameKey = QStringLiteral("audio-device-name");
    static inline const QString kLoadingKey = QStringLiteral("audio-device-loading");
    static inline const QString kUnavailableKey = QStringLiteral("audio-device-unavailable");
    static inline const QString kBootDefaultKey = QStringLiteral("audio-device-boot-default");
    static inline const QString kDegradedKey = QStringLiteral("audio-device-degraded");
    static inline const QString kReconnectKey = QStringLiteral("audio-reconnect-button");
    static inline const QString kFailedKey = QStringLiteral("audio-reconnect-failed");
    static constexpr int kPolls = 24;
    static constexpr qint64 kPollIntervalMs = 500;

    AudioOutputRow(SettingsServices services, QWidget* parent = nullptr);

    [[nodiscard]] bool reconnecting() const { return _reconnecting; }

private:
    QCoro::Task<void> fetch();
    QCoro::Task<void> reconnect();
    void applyHealth(const std::optional<AudioHealth>& health);
    void render();

    bool _loaded = false;
    bool _unavailable = false;
    bool _reconnecting = false;
    bool _degraded = false;
    bool _recovering = false;
    std::optional<QString> _deviceName;
    ElidedLabel* _device;
    ProgressRing* _loading;
    QLabel* _unavailableLine;
    QLabel* _bootDefault;
    QLabel* _warning;
    QPushButton* _reconnect;
};
