/*
 * Keeps one current link kind from the system's network information. `start` subscribes first and
 * then reads the link, and from then on each change signal reads it afresh. Without a backend the
 * kind keeps its initial value and one warning is logged.
 */
#include "platform/connectivity_watcher.h"

#include "utils/app_log.h"

#include <QNetworkInformation>

namespace {

const QString kConnectivityTag = QStringLiteral("connectivity");

// The links behind what the system reports: it names one medium, or none at all.
QList<LinkKind> currentLinks(const QNetworkInformation& information)
{
    // Checked before the medium, so a medium still named while disconnected does not count as a
    // link.
    if (information.reachability() == QNetworkInformation::Reachability::Disconnected)
        return {LinkKind::none};
    switch (information.transportMedium()) {
    case QNetworkInformation::TransportMedium::Ethernet:
        return {LinkKind::ethernet};
    case QNetworkInformation::TransportMedium::WiFi:
        return {LinkKind::wifi};
    case QNetworkInformation::TransportMedium::Cellular:
        return {LinkKind::mobile};
    case QNetworkInformation::TransportMedium::Bluetooth:
        return {LinkKind::bluetooth};
    case QNetworkInformation::TransportMedium::Unknown:
        break;
    }
    // An empty list means the medium is not known, which differs from `none`, where there is no
    // link.
    return {};
}

}  // namespace

ConnectivityWatcher::ConnectivityWatcher(QObject* parent)
    : QObject(parent)
{
}

void ConnectivityWatcher::start()
{
    if (!_subscribed)
        subscribe();
    const QNetworkInformation* information = QNetworkInformation::instance();
    if (!information) {
        reportMissingBackend();
        return;
    }
    // Once a change has arrived, `onLinkChanged` keeps the kind current, so a repeated start
    // leaves it alone.
    if (!_changeArrived)
        _kind = networkKindFor(currentLinks(*information));
}

void ConnectivityWatcher::subscribe()
{
    // Set before the attempt, so a later start neither connects the signals twice nor tries again
    // to load a backend that failed.
    _subscribed = true;
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
        return;
    const QNetworkInformation* information = QNetworkInformation::instance();
    connect(information, &QNetworkInformation::reachabilityChanged, this, &ConnectivityWatcher::onLinkChanged);
    connect(information, &QNetworkInformation::transportMediumChanged, this, &ConnectivityWatcher::onLinkChanged);
}

void ConnectivityWatcher::onLinkChanged()
{
    _changeArrived = true;
    if (const QNetworkInformation* information = QNetworkInformation::instance())
        _kind = networkKindFor(currentLinks(*information));
}

void ConnectivityWatcher::reportMissingBackend()
{
    // `start` may be called again, but the warning is logged once per watcher.
    if (_missingBackendReported)
        return;
    _missingBackendReported = true;
    AppLog::w(kConnectivityTag, QStringLiteral("NetworkManager is not on the system bus, so connectivity-change hints are "
                                   "unavailable; the link kind stays UNKNOWN (metered-link guards apply) (no network "
                                   "information backend could be loaded)"));
}
