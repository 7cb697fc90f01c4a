#pragma once

#include <QPointer>
#include <QWidget>

class GuestSessionStore;
class QLabel;

// How this device is connected to the host it joined ("Joined as a guest",
// "Host remote (paired)", …), with a note when the user chose to continue as
// a guest. Shows nothing while the session is not joined.
class HostProvenanceBadge final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kLabelKey = QStringLiteral("host-provenance");
    static inline const QString kGuestByChoiceKey = QStringLiteral("host-provenance-guest-by-choice");

    explicit HostProvenanceBadge(GuestSessionStore* session, QWidget* parent = nullptr);

private:
    void refresh();

    QPointer<GuestSessionStore> _session;
    QLabel* _label = nullptr;
    QLabel* _guestByChoice = nullptr;
};
