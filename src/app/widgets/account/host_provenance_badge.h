#pragma once

#include <QPointer>
#include <QWidget>

class GuestSessionStore;
class QLabel;

// While this device is joined to a host, the line saying how: as a guest or
// as a host remote, and why. Shows nothing otherwise or without a session.
class HostProvenanceBadge final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kLabelKey = QStringLiteral("host-provenance");

    explicit HostProvenanceBadge(GuestSessionStore* session, QWidget* parent = nullptr);

private:
    void render();

    QPointer<GuestSessionStore> _session;
    QLabel* _label;
};
