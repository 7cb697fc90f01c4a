#pragma once

#include "models/engine/discovered_host.h"
#include "platform/browsed_service.h"
#include "services/discovery/discovered_join_host.h"

#include <QStringList>

#include <optional>

// Reading an engine's DNS-SD advertisement: its service type, the port to
// dial and the host it describes.
namespace AdvertisedEngine {
inline const QString kServiceType = QStringLiteral("_quorbel._tcp");

// TXT "mix_mgr_port" when it is an integer from 1 to 65535 (surrounding
// spaces and a sign allowed), else the SRV port, which may be out of range.
[[nodiscard]] int portOf(const BrowsedService& service);

// The host a picker lists, or none when the service has no dialable address
// (silently) or port (with a warning). Every address passed over on the way
// is appended to `unreachable`, also when an address was chosen.
[[nodiscard]] std::optional<DiscoveredHost> listedHostOf(const BrowsedService& service, QStringList& unreachable);

// The host a join dials when the service carries exactly `installId`
// (trimmed, case and hyphens counting); none otherwise, with a line when
// it has no usable address or port.
[[nodiscard]] std::optional<DiscoveredJoinHost> joinHostOf(const BrowsedService& service, const QString& installId);
}  // namespace AdvertisedEngine
