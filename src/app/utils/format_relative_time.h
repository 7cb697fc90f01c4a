#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

class Clock;

// The age of a moment as a short text: "" for none, "just now" under a
// minute (and for a moment in the future), then whole minutes, hours up to
// 23, and days ("5 min ago", "1 h ago", "2 d ago").
[[nodiscard]] QString formatRelativeTime(const std::optional<QDateTime>& time, const QDateTime& now);
// The same against the wall time of `clock`.
[[nodiscard]] QString formatRelativeTime(const std::optional<QDateTime>& time, const Clock& clock);
