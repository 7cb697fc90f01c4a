#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The playlists to restate for one lane ("main" or "vocals") of a rebuild:
// the lane's list when the client knows it, else the empty list, which the
// engine reads as "leave this lane's pool as it is" (logged at debug level).
[[nodiscard]] QStringList poolRestatementFor(const std::optional<QStringList>& playlists, const QString& lane);
