#pragma once

#include <QCoroFwd>
#include <QWidget>

#include <functional>

class QPushButton;

// The page the root gate shows when the saved settings cannot be read: what
// happened, where to get help, and "Try again", which runs `retry` once at a
// time.
class SavedSettingsError final : public QWidget {
    Q_OBJECT

public:
    using Retry = std::function<QCoro::Task<void>()>;

    static inline const QString kContentKey = QStringLiteral("account-storage-error");
    static inline const QString kRetryKey = QStringLiteral("account-storage-retry");

    explicit SavedSettingsError(Retry retry, QWidget* parent = nullptr);

    [[nodiscard]] bool isBusy() const { return _busy; }

private:
    void onRetryPressed();
    QCoro::Task<void> runRetry();
    void setBusy(bool busy);

    Retry _retry;
    QPushButton* _retryButton = nullptr;
    bool _busy = false;
};
