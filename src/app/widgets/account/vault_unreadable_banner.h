#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// The amber notice that the saved sign-in could not be read from the
// keyring, with the ways on: read it again (only when that can help), sign
// in again, or go on without an account.
class VaultUnreadableBanner final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kKey = QStringLiteral("account-gate-vault-banner");
    static inline const QString kMessageKey = QStringLiteral("account-gate-vault-message");
    static inline const QString kRetryKey = QStringLiteral("account-gate-vault-retry");
    static inline const QString kSignInKey = QStringLiteral("account-gate-vault-sign-in");
    static inline const QString kContinueKey = QStringLiteral("account-gate-vault-continue");

    struct Actions {
        std::function<void()> onRetry;
        std::function<void()> onSignIn;
        std::function<void()> onContinue;
    };

    VaultUnreadableBanner(Actions actions, QWidget* parent = nullptr);

    // A permanent failure offers no retry; while busy every button is disabled.
    void present(bool permanent, bool busy);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* _message;
    QPushButton* _retry;
    QPushButton* _signIn;
    QPushButton* _continue;
};
