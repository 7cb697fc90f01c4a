#pragma once

#include "platform/link_kind.h"

#include <QList>
#include <QString>

// What the current link means for the log upload: `metered` and `unknown`
// links are held to the daily budget, `none` defers the upload.
enum class NetworkKind {
    unknown,
    none,
    unmetered,
    metered,
};

// "NetworkKind." followed by the value's name.
[[nodiscard]] QString networkKindText(NetworkKind kind);

// The network kind of the links the platform reports, the cheapest link first:
// Wi-Fi or Ethernet anywhere makes the link unmetered.
[[nodiscard]] NetworkKind networkKindFor(const QList<LinkKind>& links);
