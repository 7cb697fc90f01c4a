/*
 * Turns a link status into its text; disconnected leaves the switch and takes the return after it.
 */
#include "services/engine_link/link_status.h"

QString linkStatusText(LinkStatus status)
{
    switch (status) {
    case LinkStatus::connected:
        return QStringLiteral("connected");
    case LinkStatus::reconnecting:
        return QStringLiteral("reconnecting");
    case LinkStatus::disconnected:
        break;
    }
    return QStringLiteral("disconnected");
}
