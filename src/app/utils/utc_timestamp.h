#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// Time stamps of the log files: UTC, ISO 8601 extended form with
// milliseconds, microseconds only when they are not zero, and a final "Z"
// (2024-03-05T07:08:09.123Z, 2024-03-05T07:08:09.123456Z).
namespace UtcTimestamp {
[[nodiscard]] QString format(qint64 epochUs);
// Whole milliseconds of a microsecond time, rounded toward the past.
[[nodiscard]] qint64 floorToMs(qint64 epochUs);
// An ISO 8601 date, or date and time with an optional fraction and zone
// ("Z" or ±hh[:mm]; none means local time), as microseconds since the epoch.
[[nodiscard]] std::optional<qint64> parse(const QString& text);
}  // namespace UtcTimestamp
