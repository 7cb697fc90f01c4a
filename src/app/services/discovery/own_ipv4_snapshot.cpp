/*
 * Reads this computer's IPv4 addresses once in the background and uses them to turn an engine
 * address into a loopback one. warm starts the read, and preferLoopbackOnHostBox compares with
 * whatever is stored at that moment, so a caller that needs the full set awaits ready after warm.
 * The set is written on this object's thread, so lookups belong on that thread too.
 */
#include "services/discovery/own_ipv4_snapshot.h"

#include "platform/background_pool.h"
#include "services/discovery/interface_enumeration.h"
#include "services/discovery/local_lan_address.h"
#include "services/discovery/discovery_log_tags.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QPointer>
#include <QtConcurrent>

OwnIpv4Snapshot::OwnIpv4Snapshot(NetworkInterfaces::Enumerate enumerate, QObject* parent)
    : QObject(parent)
    , _enumerate(std::move(enumerate))
{
}

void OwnIpv4Snapshot::warm()
{
    // Stays set after a failed read as well, so a failure is not retried.
    if (_reading || !_enumerate)
        return;
    // The continuation runs on this object's thread, once, whoever awaits it.
    _reading = QtConcurrent::run(BackgroundPool::instance(),
                                 [enumerate = _enumerate] { return InterfaceEnumeration::run(enumerate); })
                   .then(this, [this](InterfaceEnumeration listing) {
                       if (listing.error) {
                           AppLog::w(kLanLogTag, QStringLiteral("warmOwnIpv4Snapshot: interface enumeration failed"),
                                     *listing.error);
                           return;
                       }
                       QSet<QString> addresses;
                       for (const InterfaceAddress& entry : listing.addresses) {
                           if (entry.address.protocol() == QAbstractSocket::IPv4Protocol && !entry.address.isLoopback())
                               addresses.insert(entry.address.toString());
                       }
                       _addresses = std::move(addresses);
                   });
}

QCoro::Task<> OwnIpv4Snapshot::ready()
{
    if (!_reading)
        co_return;
    // This is the continuation's future, not the worker's, so after a successful read the
    // addresses are in place when the wait ends.
    const QFuture<void> reading = *_reading;
    co_await reading;
}

QString OwnIpv4Snapshot::preferLoopbackOnHostBox(const QString& address) const
{
    const QString dialled = LocalLanAddress::preferLoopbackForOwnAddress(address, _addresses);
    if (dialled != address)
        AppLog::i(kLanLogTag, QStringLiteral("dialling loopback instead of this box's own address"),
                  address + QStringLiteral(" -> ") + dialled);
    return dialled;
}
