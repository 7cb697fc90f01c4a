#pragma once

#include "models/engine/connect_retry_status.h"
#include "platform/scheduled_timer.h"
#include "state/published_value.h"
#include "widgets/engine_pages/engine_offline_variant.h"
#include "widgets/mix_banners/worker_restart.h"

#include <QPointer>
#include <QProcessEnvironment>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class Clipboard;
class Clock;
class FailureDetails;
class QLabel;
class QProgressBar;
class QPushButton;

// The full-window page shown while the engine on this computer is not
// running, its mix worker did not start, or contact with it was lost. Only
// with a stalled worker it offers "Restart mixing"; it carries copyable
// details for support. The root gate decides when it shows and goes away.
class EngineOfflinePage final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kPageKey = QStringLiteral("engine-offline-page");
    static inline const QString kHeadingKey = QStringLiteral("engine-offline-heading");
    static inline const QString kBodyKey = QStringLiteral("engine-offline-body");
    static inline const QString kStatusKey = QStringLiteral("engine-offline-status");
    static inline const QString kStatusSpinnerKey = QStringLiteral("engine-offline-status-spinner");
    static inline const QString kRestartKey = QStringLiteral("engine-offline-restart");
    static inline const QString kStartMessageKey = QStringLiteral("engine-offline-start-message");
    static inline const QString kWatchdogKey = QStringLiteral("engine-offline-watchdog");
    static inline const QString kDetailsKey = QStringLiteral("engine-offline-details");
    static inline const QString kFindHostKey = QStringLiteral("engine-offline-find-host");
    // How long after a successful restart request the page says mixing has not come back.
    static constexpr qint64 kRestartWatchdogMs = 240'000;

    struct Inputs {
        QString address;  // "host:port"
        EngineOfflineVariant variant = EngineOfflineVariant::engineNotRunning;
        std::optional<QString> workerHealth;  // with `workerStalled`
        // The engine link's reconnect attempts; none reads as not retrying.
        const PublishedValue<ConnectRetryStatus>* retryStatus = nullptr;
        std::function<void()> onFindAnotherHost;
        // The mix worker's start; none leaves the button without effect.
        WorkerRestart::Request restartMixing;
        // The application log's folder; none drops its line.
        std::optional<QString> appLogFolder;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        Clock* clock = nullptr;          // none: the system clock
        Clipboard* clipboard = nullptr;  // none: the desktop's clipboard
    };

    struct StatusLine {
        QString text;
        bool spinner = false;
        bool operator==(const StatusLine&) const = default;
    };

    explicit EngineOfflinePage(Inputs inputs, QWidget* parent = nullptr);

    // What the root gate changes while the page stays on screen; the
    // restart's state survives it.
    void setSituation(EngineOfflineVariant variant, std::optional<QString> workerHealth);

    [[nodiscard]] EngineOfflineVariant variant() const { return _inputs.variant; }
    [[nodiscard]] QString diagnostics() const;

    [[nodiscard]] static StatusLine statusLineFor(const ConnectRetryStatus& retry, EngineOfflineVariant variant,
                                                  const std::optional<QString>& workerHealth);
    [[nodiscard]] static QString headingFor(EngineOfflineVariant variant);
    // The engine log folder as the details show it.
    [[nodiscard]] static QString engineLogFolderDisplay(const QProcessEnvironment& environment);

private:
    void pressRestart();
    void restartChanged();
    void refresh();
    void refreshStatus();

    Inputs _inputs;
    QPointer<const PublishedValue<ConnectRetryStatus>> _retry;
    WorkerRestart* _restart;
    ScheduledTimer _watchdog;
    bool _restartRunning = false;
    std::optional<QString> _message;
    bool _messageIsFailure = false;
    std::optional<QString> _lastAttemptDetail;
    bool _watchdogRanOut = false;

    QLabel* _heading;
    QLabel* _body;
    QProgressBar* _statusSpinner;
    QLabel* _status;
    QPushButton* _restartButton;
    QLabel* _startMessage;
    QLabel* _watchdogLine;
    FailureDetails* _details;
};
