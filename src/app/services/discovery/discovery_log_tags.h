#pragma once

#include <QString>

// Lines about browsing the LAN for engines.
inline const QString kMdnsLogTag = QStringLiteral("mdns");
// Lines about this computer's own addresses.
inline const QString kLanLogTag = QStringLiteral("lan");
