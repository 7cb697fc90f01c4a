#pragma once

#include <QCoroFwd>
#include <QPointer>
#include <QWidget>

class GuestSessionStore;
class MixStore;
class ProviderRegistry;
class QPushButton;

// "Leave mix" for a device joined as a guest: shown only while the
// connection's class is guest and the guest session is joined; a host
// remote never sees it. Leaving asks first; only "Leave" leaves.
class GuestLeaveButton final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kPillKey = QStringLiteral("guest-leave-party");
    static inline const QString kDialogKey = QStringLiteral("guest-leave-dialog");
    static inline const QString kConfirmKey = QStringLiteral("guest-leave-confirm");
    static inline const QString kStayKey = QStringLiteral("guest-leave-stay");

    explicit GuestLeaveButton(const ProviderRegistry& providers, QWidget* parent = nullptr);

private:
    void refresh();
    void makePill();
    QCoro::Task<void> confirmAndLeave();

    QPointer<MixStore> _mix;
    QPointer<GuestSessionStore> _session;
    QPushButton* _pill = nullptr;
};
