#pragma once

#include <QString>

// Sentences the DJ controls share.
namespace DjCopy {
inline const QString kNotConnected = QStringLiteral("Not connected to the host. Try again once it's back.");
}  // namespace DjCopy
