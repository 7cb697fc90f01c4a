#pragma once

#include "models/engine/action_ack_outcome.h"
#include "platform/scheduled_timer.h"

#include <QCoroFwd>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class Clock;
class MixStore;
class PreferenceStore;
class ProgressRing;
class QLabel;
class QLineEdit;
class QPushButton;
class ThemeGestures;

// The "Theme" field of the current-mix card with "Set" and "Clear". Set
// sends the trimmed text as a tracked gesture and shows the engine's verdict
// (or, after 200 s without one, that no reply came); Clear goes back to no
// theme. The last theme is kept in the preferences and the field follows the
// theme the engine reports. Only the host sees it.
class MixThemeEditor final : public QWidget {
    Q_OBJECT

public:
    struct Fields {
        std::optional<QString> serverTheme{};  // none while the status is unavailable; "" = no theme
        std::optional<QString> steeringEvidence{};
        std::optional<QString> steeringSource{};
        std::optional<QString> posture{};
        std::optional<qint64> shortfallClips{};
        std::optional<QString> shortfallReason{};
        std::optional<QString> shortfallCode{};
    };

    static constexpr qint64 kFallbackMs = 200'000;
    static constexpr qint64 kSnackMs = 2'000;
    static inline const QString kPreferenceKey = QStringLiteral("quorbel_live_theme");
    static inline const QString kNotConnected = QStringLiteral("Not connected to the host. Try again once it's back.");

    [[nodiscard]] static QString helperLine(const Fields& fields);

    MixThemeEditor(Fields fields, MixStore& mix, ThemeGestures& gestures, PreferenceStore& preferences, Clock& clock,
                   QWidget* parent = nullptr);
    ~MixThemeEditor() override;

    void setFields(Fields fields);

    [[nodiscard]] const std::optional<QString>& pending() const { return _pending; }
    [[nodiscard]] const std::optional<QString>& verdict() const { return _verdict; }
    [[nodiscard]] bool verdictOk() const { return _verdictOk; }
    [[nodiscard]] int applyGeneration() const { return _applyGeneration; }

private:
    void refresh();
    void syncServerTheme();
    void onApplyTheme();
    void onApplyVerdict(int generation, ActionAckOutcome outcome);
    void onClearTheme();
    void snack();
    QCoro::Task<void> restoreTheme();
    QCoro::Task<void> saveTheme(QString text);
    QCoro::Task<void> forgetTheme();

    Fields _fields;
    QPointer<MixStore> _mix;
    ThemeGestures& _gestures;
    PreferenceStore& _preferences;
    ScheduledTimer _fallbackTimer;

    std::optional<QString> _lastServerTheme;
    std::optional<QString> _pending;
    std::optional<QString> _verdict;
    bool _verdictOk = false;
    int _applyGeneration = 0;

    QLabel* _helper;
    QLineEdit* _field;
    QPushButton* _apply;
    QPushButton* _clear;
    QWidget* _pendingRow;
    QLabel* _verdictLabel;
};
