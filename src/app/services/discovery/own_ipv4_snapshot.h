#pragma once

#include <QFuture>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroFwd>

#include <functional>
#include <optional>

// This computer's own IPv4 addresses, read once per process off the user
// interface thread, so that an engine address naming one of them is dialled
// on loopback: the engine on this computer then counts as local.
class OwnIpv4Snapshot final : public QObject {
    Q_OBJECT

public:
    // Reads the addresses; runs on a worker thread.
    using Source = std::function<QStringList()>;

    explicit OwnIpv4Snapshot(Source source, QObject* parent = nullptr);

    // Starts the one read; later calls do nothing.
    void warm();
    // Waits for the read `warm` started; at once when none was started.
    QCoro::Task<void> ready();

    // `address`, or "127.0.0.1:" + its port when it names one of the
    // addresses read so far (none before the read completed).
    [[nodiscard]] QString preferLoopback(const QString& address) const;

private:
    Source _source;
    std::optional<QFuture<QStringList>> _reading;
    QSet<QString> _addresses;
};
