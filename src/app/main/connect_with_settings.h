#pragma once

#include "services/discovery/host_address.h"

#include <QString>

class HostIdentity;
class WebSocketService;

// The host and port a saved "host:port" is dialled at. A bracketed IPv6
// address keeps its colons in the host; a text the address grammar refuses
// falls back to the host before the first colon and the port after it, 6789
// when that is missing or not a number.
[[nodiscard]] HostAddress dialTargetOf(const QString& address);

// Marks whether `address` names this computer and asks the link to dial it.
void connectWithSettings(WebSocketService& link, HostIdentity& hostIdentity, const QString& address);
