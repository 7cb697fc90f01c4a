#pragma once

#include "widgets/settings/host_settings_section.h"

#include <QCoroFwd>

#include <optional>

class QLabel;
class QPushButton;
class ToggleSwitch;

// "Prefer English vocals": a switch the engine holds. Flipping it writes at
// once; without an answer the switch goes to the opposite of what was asked.
class PreferEnglishSection final : public HostSettingsSection {
    Q_OBJECT

public:
    static inline const QString kSwitchKey = QStringLiteral("prefer-english-switch");
    static inline const QString kRetryKey = QStringLiteral("prefer-english-retry");
    static inline const QString kFailedKey = QStringLiteral("prefer-english-failed");

    PreferEnglishSection(SettingsServices services, QWidget* parent = nullptr);

    [[nodiscard]] bool value() const { return _value; }
    [[nodiscard]] bool loaded() const { return _loaded; }

private:
    QCoro::Task<void> maybeFetch();
    QCoro::Task<void> onChanged(bool enabled);
    void retry();
    void render();

    bool _value = true;
    bool _saving = false;
    bool _loaded = false;
    bool _readFailed = false;
    std::optional<QString> _readMessage;
    RefetchOnReconnect* _refetch;
    QWidget* _failure;
    QLabel* _failureLine;
    QPushButton* _retry;
    QWidget* _control;
    ToggleSwitch* _switch;
};
