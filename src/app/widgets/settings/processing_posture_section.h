/*
 * Declares a settings section built from plain labels and toggle switches, with its slow work (the
 * read, the question before pinning and the writes) declared as QCoro tasks. Those tasks can
 * suspend while the page goes on handling events, so the flags and the optional failure text hold
 * what has to survive between calls. The widgets are kept as raw pointers, and a single render
 * method takes no arguments, so what it needs has to come from members and services.
 */
#pragma once

#include "widgets/settings/host_settings_section.h"

#include <QCoroFwd>

#include <optional>

class QLabel;
class QPushButton;
class ToggleSwitch;

// "Song preparation": how the engine prepares songs for mashups, from the
// processing posture store. It reads the posture once, after its first
// show; its three switches write one at a time and always show the store's
// values, so a switch moves only when the engine reports the change. Turning
// "Mix without mashups" on asks first.
class ProcessingPostureSection final : public HostSettingsSection {
    Q_OBJECT

public:
    static inline const QString kErrorKey = QStringLiteral("processing-posture-error");
    static inline const QString kRetryKey = QStringLiteral("processing-posture-retry");
    static inline const QString kModelsKey = QStringLiteral("processing-model-settings");
    static inline const QString kFallbackKey = QStringLiteral("processing-fallback-reason");
    static inline const QString kFastStartKey = QStringLiteral("processing-fast-start-state");
    static inline const QString kPinSwitchKey = QStringLiteral("processing-posture-pin-switch");
    static inline const QString kPinDialogKey = QStringLiteral("processing-posture-pin-consequences");
    static inline const QString kPinCancelKey = QStringLiteral("processing-posture-pin-cancel");
    static inline const QString kPinConfirmKey = QStringLiteral("processing-posture-pin-confirm");
    static inline const QString kUpgradeKey = QStringLiteral("processing-upgrade-faucet-unavailable");
    static inline const QString kIdleSwitchKey = QStringLiteral("processing-idle-drip-switch");
    static inline const QString kAsapSwitchKey = QStringLiteral("processing-asap-switch");
    static inline const QString kWriteFailedKey = QStringLiteral("processing-posture-write-failed");
    // A sentence for the user, unlike the identifiers above it.
    static inline const QString kWriteFailed = QStringLiteral("Couldn't change that setting. Try again.");

    ProcessingPostureSection(SettingsServices services, QWidget* parent = nullptr);

protected:
    // Receives each event sent to the widget, so an override has to hand events on to the base
    // class or the widget loses its normal handling, such as layout and painting.
    bool event(QEvent* event) override;
    void onRoleChanged() override;

private:
    enum class Setting { pinMainOnly, idleProcessing, processAllAsap };

    QCoro::Task<void> maybeFetch();
    void retry();
    QCoro::Task<void> onPinChanged(bool on);
    // The answer arrives through a task, so the section or the posture may have changed by the
    // time the caller resumes.
    QCoro::Task<bool> confirmPin();
    QCoro::Task<void> writeSetting(Setting setting, bool value);
    void onSwitch(Setting setting, bool value);
    void render();
    void showReadFailure(const QString& details);

    bool _busy = false;
    bool _fetched = false;
    bool _firstShown = false;
    // An optional keeps "no failure" apart from a failure whose text is empty.
    std::optional<QString> _shownFailure;
    QWidget* _content;
    QLabel* _checking;
    QWidget* _failureBox;
    // Unlike the other widget pointers, this one starts null and must be tested before use; the
    // others have no initialiser, so the constructor has to set them.
    QWidget* _failureNotice = nullptr;
    QPushButton* _retry;
    QWidget* _postureBlock;
    QWidget* _models;
    QLabel* _separationQuality;
    QLabel* _separationDevice;
    QLabel* _sttQuality;
    QLabel* _sttDevice;
    QLabel* _fallback;
    QLabel* _fastStartValue;
    QLabel* _fastStartNote;
    ToggleSwitch* _pin;
    QLabel* _pinNote;
    QLabel* _upgrade;
    QWidget* _idleBlock;
    ToggleSwitch* _idle;
    ToggleSwitch* _asap;
};
