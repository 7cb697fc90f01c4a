/*
 * Declares the settings section for the cloud account, a widget that redraws itself from the
 * account store and starts the account actions from its buttons. The private coroutines carry out
 * those actions, and the busy flag spans a running sign-out or deletion.
 */
#pragma once

#include "services/accounts/account_deletion_result.h"
#include "widgets/settings/settings_services.h"

#include <QCoroFwd>
#include <QList>
#include <QPointer>
#include <QWidget>

class OverlayHost;
class QLabel;
class QPushButton;
class QVBoxLayout;

// "Account": where this device stands with the cloud account, in words, and
// the actions that fit: sign in, create an account from a guest device, sign
// out, switch account, and delete the account after asking, with guidance
// when a sign-in provider has to be disconnected by hand.
class AccountSettingsSection final : public QWidget {
    Q_OBJECT

public:
    // The keys become object names, by which the widgets can be found; those of the buttons also
    // decide which action a click starts.
    static inline const QString kStatusKey = QStringLiteral("account-status");
    static inline const QString kDetailKey = QStringLiteral("account-detail");
    static inline const QString kDeviceIdKey = QStringLiteral("account-device-id");
    static inline const QString kHelpKey = QStringLiteral("account-help");
    static inline const QString kSignInKey = QStringLiteral("account-sign-in");
    static inline const QString kConvertKey = QStringLiteral("account-convert");
    static inline const QString kSignOutKey = QStringLiteral("account-sign-out");
    static inline const QString kSwitchKey = QStringLiteral("account-switch");
    static inline const QString kDeleteKey = QStringLiteral("account-delete");
    static inline const QString kSignOutErrorKey = QStringLiteral("account-sign-out-error");
    static inline const QString kDeleteDialogKey = QStringLiteral("account-delete-dialog");
    static inline const QString kDeleteCancelKey = QStringLiteral("account-delete-cancel");
    static inline const QString kDeleteConfirmKey = QStringLiteral("account-delete-confirm");
    static inline const QString kDeleteDoneKey = QStringLiteral("account-delete-done");
    static inline const QString kDeleteErrorKey = QStringLiteral("account-delete-error");
    // Names the guidance dialog for both providers, also when only Google needs a step by hand.
    static inline const QString kGuidanceKey = QStringLiteral("account-delete-apple-guidance");
    static inline const QString kAppleHelpKey = QStringLiteral("account-delete-apple-help");
    static inline const QString kGoogleHelpKey = QStringLiteral("account-delete-google-help");
    static inline const QString kGuidanceDoneKey = QStringLiteral("account-delete-guidance-done");
    static inline const QString kGuidanceFailedKey = QStringLiteral("account-delete-guidance-open-failed");
    // How long the "Account deleted." message stays; error messages use the snack bar's default
    // duration.
    static constexpr qint64 kDeletedSnackMs = 4000;

    // Shows nothing without an account store.
    explicit AccountSettingsSection(SettingsServices services, QWidget* parent = nullptr);

    // Remains true while the guidance after a deletion is open, but is not yet true while the
    // deletion question is.
    [[nodiscard]] bool busy() const { return _busy; }

private:
    void render();
    [[nodiscard]] QString signedInDetail() const;
    QPushButton* button(const QString& key, const QString& label, bool destructive);
    void openGate(bool convert);
    QCoro::Task<void> signOut();
    QCoro::Task<void> switchAccount();
    QCoro::Task<void> deleteAccount();
    QCoro::Task<void> showDeletionGuidance(QPointer<OverlayHost> host, AccountDeletionResult result);
    QCoro::Task<void> recheckHost();
    void setBusy(bool busy);

    SettingsServices _services;
    // Changed only through setBusy, which keeps the buttons in step with it.
    bool _busy = false;
    // These widgets are made once in the constructor and belong to the Qt parent tree, so they are
    // not deleted by hand.
    QLabel* _status;
    QLabel* _detail;
    QLabel* _deviceId;
    QWidget* _buttons;
    QVBoxLayout* _buttonColumn;
    // Holds only the buttons of the latest render; replaced ones leave the list before they are
    // deleted.
    QList<QPushButton*> _shownButtons;
};
