/*
 * Reduces the reported links to one network kind and names kinds as text.
 */
#include "platform/network_kind.h"

#include <algorithm>

QString networkKindText(NetworkKind kind)
{
    switch (kind) {
    case NetworkKind::unknown:
        return QStringLiteral("NetworkKind.unknown");
    case NetworkKind::none:
        return QStringLiteral("NetworkKind.none");
    case NetworkKind::unmetered:
        return QStringLiteral("NetworkKind.unmetered");
    case NetworkKind::metered:
        return QStringLiteral("NetworkKind.metered");
    }
    return QStringLiteral("NetworkKind.unknown");
}

NetworkKind networkKindFor(const QList<LinkKind>& links)
{
    // Must come before the `all_of` test, which is true for an empty list and would report `none`.
    if (links.isEmpty())
        return NetworkKind::unknown;
    if (std::all_of(links.begin(), links.end(), [](LinkKind link) { return link == LinkKind::none; }))
        return NetworkKind::none;
    // Tested before mobile, so {mobile, wifi} is unmetered, while {vpn, mobile} is metered and
    // {vpn} alone falls through to unknown.
    if (links.contains(LinkKind::wifi) || links.contains(LinkKind::ethernet))
        return NetworkKind::unmetered;
    if (links.contains(LinkKind::mobile))
        return NetworkKind::metered;
    return NetworkKind::unknown;
}
