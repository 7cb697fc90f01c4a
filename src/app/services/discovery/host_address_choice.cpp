/*
 * Walks the advertised addresses in order and falls back to the host name only when the walk finds
 * nothing to dial.
 */
#include "services/discovery/host_address_choice.h"

#include "services/discovery/host_address.h"

namespace {

std::optional<QString> dialableHostName(const std::optional<QString>& hostName)
{
    QString name = hostName.value_or(QString()).trimmed();
    // DNS names may end in a root dot: "studio.local." becomes "studio.local".
    while (name.endsWith(u'.'))
        name.chop(1);
    if (name.isEmpty() || name.contains(u':') || isObviouslyUnreachableHost(name))
        return std::nullopt;
    return name;
}

}  // namespace

HostAddressChoice HostAddressChoice::choose(const QStringList& addresses, const std::optional<QString>& hostName)
{
    QStringList passedOver;
    for (const QString& advertised : addresses) {
        const QString address = advertised.trimmed();
        if (address.isEmpty())
            continue;
        if (!address.contains(u':') && !isObviouslyUnreachableHost(address))
            return HostAddressChoice{address, passedOver};
        // Blank entries were skipped above, so they are not reported as passed over.
        passedOver.append(address);
    }
    return HostAddressChoice{dialableHostName(hostName), passedOver};
}
