#pragma once

#include <QMainWindow>
#include <QUrl>

#include <functional>
#include <memory>

class MethodChannelMessenger;
class SecureStore;
class TokenVaultKeychain;

// The host's main window: the application view inside, the Help menu's two
// actions, the answer of the token vault channel and the calling end of the
// application menu channel.
class HostMainWindow final : public QMainWindow {
    Q_OBJECT

public:
    using UrlOpener = std::function<bool(const QUrl&)>;

    static inline const QString kSupportAlertName = QStringLiteral("host-support-alert");
    static inline const QString kFeedbackAlertName = QStringLiteral("host-feedback-alert");

    // The token vault channel is answered from `secrets` when one is given;
    // `secrets` outlives the window.
    explicit HostMainWindow(MethodChannelMessenger* messenger, SecureStore* secrets = nullptr, QWidget* parent = nullptr);
    ~HostMainWindow() override;

    // Runs the application's set-up inside this window, keeping the window's
    // geometry. The token vault channel is answered before it runs, since
    // the application reads the vault while it starts.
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
    SecureStore* _secrets;
    std::unique_ptr<TokenVaultKeychain> _tokenVault;
    UrlOpener _openUrl;
    bool _appMenuChannelReady = false;
};
