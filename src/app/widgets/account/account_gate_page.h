#pragma once

#include <QCoroFwd>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>

class AccountStore;
class Clock;
class DeviceSigninBackend;
class DeviceSigninPanel;
class GoogleSignInAdapter;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class VaultUnreadableBanner;

// The one sign-in screen: Google, a one-time code sent by e-mail and, where
// the caller allows, going on as a guest or joining another host's mix. The
// page does no account work itself; every action calls the store or the
// Google sign-in, and `onDone` is called, while the page is shown, once its
// job is done.
class AccountGatePage final : public QWidget {
    Q_OBJECT

public:
    enum class Step { chooser, code };

    struct Options {
        std::function<void()> onDone;
        bool offerGuest = false;
        // After an e-mail code or Google sign-in, ties this device's guest id to the account first.
        bool convertGuestOnSignIn = false;
        // Heading of the chooser; none: "Your Quorbel account".
        std::optional<QString> title;
        // The "Join a mix" action; none hides that section.
        std::function<QCoro::Task<void>()> onJoinMix;
        bool hostFraming = false;
        // The device sign-in through the engine on this computer; none offers none.
        DeviceSigninBackend* deviceSignin = nullptr;
        // Paces the device sign-in's progress reads; the system clock when none.
        Clock* clock = nullptr;
    };

    static inline const QString kDeviceOrEmailKey = QStringLiteral("device-signin-or-email");
    static constexpr qint64 kDevicePollMs = 2000;

    static inline const QString kTitleKey = QStringLiteral("account-gate-title");
    static inline const QString kHostFramingKey = QStringLiteral("account-gate-host-framing");
    static inline const QString kGoogleKey = QStringLiteral("account-gate-google");
    static inline const QString kGoogleNoteKey = QStringLiteral("account-gate-google-note");
    static inline const QString kEmailFieldKey = QStringLiteral("account-gate-email-field");
    static inline const QString kSendCodeKey = QStringLiteral("account-gate-send-code");
    static inline const QString kBusyKey = QStringLiteral("account-gate-busy");
    static inline const QString kErrorKey = QStringLiteral("account-gate-error");
    static inline const QString kGuestKey = QStringLiteral("account-gate-guest");
    static inline const QString kJoinPartyKey = QStringLiteral("account-gate-join-party");
    static inline const QString kCodeFieldKey = QStringLiteral("account-gate-code-field");
    static inline const QString kVerifyKey = QStringLiteral("account-gate-verify");
    static inline const QString kResendKey = QStringLiteral("account-gate-resend");
    static inline const QString kBackKey = QStringLiteral("account-gate-back");
    static inline const QString kCodeMessageKey = QStringLiteral("account-gate-code-message");

    // `google` may be null: this build then has no Google sign-in.
    AccountGatePage(AccountStore& store, GoogleSignInAdapter* google, Options options, QWidget* parent = nullptr);
    ~AccountGatePage() override;

    [[nodiscard]] Step step() const { return _step; }
    [[nodiscard]] bool isBusy() const { return _busy; }
    [[nodiscard]] const std::optional<QString>& error() const { return _error; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    using Action = std::function<QCoro::Task<void>()>;
    using Describe = std::function<QString(const std::exception_ptr&)>;

    QWidget* buildChooser();
    QWidget* buildCodeStep();
    void syncFromStore();
    void render();
    void setStep(Step step);
    void setBusy(bool busy);
    void setError(std::optional<QString> error);
    // Runs `action` with the page busy; a failure is logged and shown. True on success.
    QCoro::Task<bool> guarded(Action action, Describe describe = {}, Describe diagnostic = {});
    void start(QCoro::Task<void> task, const QString& what);

    QCoro::Task<void> sendCode();
    QCoro::Task<void> verifyCode();
    QCoro::Task<void> afterSignIn();
    QCoro::Task<void> signInWithGoogle();
    QCoro::Task<void> silentGoogleSignIn();
    QCoro::Task<void> retryVault();
    QCoro::Task<void> continueAsGuest();
    QCoro::Task<void> joinMix();
    void focusEmail();
    [[nodiscard]] bool googleAvailable() const;
    void done();

    void syncDeviceArea();

    QPointer<AccountStore> _store;
    GoogleSignInAdapter* _google;
    Options _options;

    Step _step = Step::chooser;
    bool _busy = false;
    bool _shownOnce = false;
    std::optional<QString> _error;
    std::optional<QString> _codeMessage;

    QScrollArea* _scroll = nullptr;
    QWidget* _chooser = nullptr;
    QWidget* _codeStep = nullptr;
    VaultUnreadableBanner* _vaultBanner = nullptr;
    QWidget* _deviceArea = nullptr;
    QPointer<DeviceSigninPanel> _devicePanel;
    QLabel* _title = nullptr;
    QPushButton* _googleButton = nullptr;
    QLineEdit* _email = nullptr;
    QPushButton* _sendCode = nullptr;
    QVBoxLayout* _chooserStatusSlot = nullptr;
    QLineEdit* _code = nullptr;
    QLabel* _codeMessageLabel = nullptr;
    QPushButton* _verify = nullptr;
    QPushButton* _resend = nullptr;
    QPushButton* _back = nullptr;
    QVBoxLayout* _codeStatusSlot = nullptr;
    QPushButton* _guest = nullptr;
    QPushButton* _joinParty = nullptr;
    // The spinner and the error text stand under the main button of either step.
    QWidget* _status = nullptr;
    QProgressBar* _spinner = nullptr;
    QLabel* _errorLabel = nullptr;
};
