#pragma once

#include "services/accounts/device_approval_link.h"
#include "services/accounts/device_grant_api.h"
#include "services/accounts/device_grant_view.h"
#include "services/discovery/mdns_presence.h"
#include "state/guests/guest_journey_pairer.h"
#include "widgets/guests/device_approval_step.h"

#include <QCoroFwd>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>

class AccountStore;
class QVBoxLayout;

// Approves or declines another computer's sign-in to this device's account.
// It looks the request up at the accounts service while it checks whether
// that computer's engine is on the local network, asks the user, sends the
// answer, and, when the approval carried the host's join secret and the
// computer is near, joins that host at once so that this device becomes its
// remote. No step offers a retry: a new attempt needs a new approval.
class DeviceApprovalPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kContentMaxWidth = 420;
    static inline const QString kPageKey = QStringLiteral("device-approve-page");
    static inline const QString kTitleKey = QStringLiteral("device-approve-title");
    static inline const QString kStatusKey = QStringLiteral("device-approve-status");
    static inline const QString kPromptKey = QStringLiteral("device-approve-prompt");
    static inline const QString kPlatformKey = QStringLiteral("device-approve-platform");
    static inline const QString kAccountKey = QStringLiteral("device-approve-account");
    static inline const QString kSwitchAccountKey = QStringLiteral("device-approve-switch-account");
    static inline const QString kFarWarningKey = QStringLiteral("device-approve-far-warning");
    static inline const QString kFarConfirmKey = QStringLiteral("device-approve-far-confirm");
    static inline const QString kApproveKey = QStringLiteral("device-approve-approve");
    static inline const QString kDenyKey = QStringLiteral("device-approve-deny");
    static inline const QString kCloseKey = QStringLiteral("device-approve-close");

    DeviceApprovalPage(AccountStore& account, DeviceApprovalLink link, std::function<void()> onDone, DeviceGrantApi grants,
                       JoinPairer pairer, PresenceCheck presence, QWidget* parent = nullptr);

    [[nodiscard]] DeviceApprovalStep step() const { return _step; }
    [[nodiscard]] const DeviceApprovalLink& link() const { return _link; }

    // The sentence for a failed cloud call.
    [[nodiscard]] static QString failureMessage(const std::exception_ptr& error);

private:
    [[nodiscard]] bool near() const;
    void moveTo(DeviceApprovalStep step);
    void render();
    void renderPrompt();
    void renderStatus(const QString& text);
    void renderOutcome(const QString& text, bool failed);
    [[nodiscard]] QString accountLine() const;
    void fail(const std::exception_ptr& error);
    QCoro::Task<void> lookup();
    QCoro::Task<void> checkPresence();
    QCoro::Task<void> approve();
    QCoro::Task<void> deny();
    QCoro::Task<void> switchAccount();

    QPointer<AccountStore> _account;
    DeviceApprovalLink _link;
    std::function<void()> _onDone;
    DeviceGrantApi _grants;
    JoinPairer _pairer;
    PresenceCheck _presence;

    DeviceApprovalStep _step = DeviceApprovalStep::checking;
    std::optional<DeviceGrantView> _view;
    std::optional<bool> _presenceAnswer;  // held until the lookup answered
    bool _nearby = false;
    bool _confirmedHere = false;
    std::optional<QString> _errorMessage;

    QVBoxLayout* _stepSlot = nullptr;
    QPointer<QWidget> _stepContent;
};
