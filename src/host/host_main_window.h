#pragma once

#include <QMainWindow>
#include <QUrl>

#include <functional>

class MethodChannelMessenger;

// The host's main window: the application view inside, the Help menu's two
// actions, and the calling end of the application menu channel.
class HostMainWindow final : public QMainWindow {
    Q_OBJECT

public:
    using UrlOpener = std::function<bool(const QUrl&)>;

    static inline const QString kSupportAlertName = QStringLiteral("host-support-alert");
    static inline const QString kFeedbackAlertName = QStringLiteral("host-feedback-alert");

    explicit HostMainWindow(MethodChannelMessenger* messenger, QWidget* parent = nullptr);

    // Runs the application's set-up inside this window, keeping the window's geometry.
    void installApplication(const std::function<void()>& install);

    // Tests replace the system browser.
    void setUrlOpener(UrlOpener opener) { _openUrl = std::move(opener); }

    // The app menu channel exists once the application is installed.
    [[nodiscard]] bool hasAppMenuChannel() const { return _appMenuChannelReady; }

public slots:
    void openSupport();
    void sendFeedback();

private:
    void showFeedbackFailure();
    void showAlert(const QString& name, const QString& title, const QString& text);

    MethodChannelMessenger* _messenger;
    UrlOpener _openUrl;
    bool _appMenuChannelReady = false;
};
