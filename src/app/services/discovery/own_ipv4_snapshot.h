#pragma once

#include "platform/network_interfaces.h"

#include <QFuture>
#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroFwd>

#include <optional>

// This computer's own IPv4 addresses (link-local ones included, loopback
// ones left out), read once per process off the user interface thread, so
// that an engine address naming one of them is dialled on loopback: the
// engine on this computer then counts as local.
class OwnIpv4Snapshot final : public QObject {
    Q_OBJECT

public:
    explicit OwnIpv4Snapshot(NetworkInterfaces::Enumerate enumerate, QObject* parent = nullptr);

    // Starts the one read; later calls do nothing. A failed read is logged
    // and leaves the snapshot empty.
    void warm();
    // Waits for the read `warm` started; at once when none was started.
    QCoro::Task<void> ready();

    // `address`, or "127.0.0.1:" + its port when it names one of the
    // addresses read so far (none before the read completed); a rewrite is logged.
    [[nodiscard]] QString preferLoopbackOnHostBox(const QString& address) const;

private:
    NetworkInterfaces::Enumerate _enumerate;
    std::optional<QFuture<void>> _reading;
    QSet<QString> _addresses;
};
