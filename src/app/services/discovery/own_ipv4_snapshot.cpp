#include "services/discovery/own_ipv4_snapshot.h"

#include "services/discovery/local_lan_address.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QPointer>
#include <QtConcurrent>

OwnIpv4Snapshot::OwnIpv4Snapshot(Source source, QObject* parent)
    : QObject(parent)
    , _source(std::move(source))
{
}

void OwnIpv4Snapshot::warm()
{
    if (_reading || !_source)
        return;
    _reading = QtConcurrent::run(_source);
    startDetached(ready(), QStringLiteral("lan"), QStringLiteral("reading this computer's own addresses"));
}

QCoro::Task<> OwnIpv4Snapshot::ready()
{
    if (!_reading)
        co_return;
    QPointer<OwnIpv4Snapshot> self(this);
    const QFuture<QStringList> reading = *_reading;
    const QStringList addresses = co_await reading;
    if (!self)
        co_return;
    _addresses = QSet<QString>(addresses.cbegin(), addresses.cend());
}

QString OwnIpv4Snapshot::preferLoopback(const QString& address) const
{
    const QString dialled = LocalLanAddress::preferLoopbackForOwnAddress(address, _addresses);
    if (dialled != address)
        AppLog::i(QStringLiteral("lan"), QStringLiteral("dialling loopback instead of this box's own address"),
                  address + QStringLiteral(" -> ") + dialled);
    return dialled;
}
