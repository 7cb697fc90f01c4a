#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// An ISO 8601 date ("2024-05-01"), optionally with a time, fractional seconds
// and a zone designator ("Z" or an offset such as "+02:00"); none when the
// text is not one. Without a zone the time is local.
[[nodiscard]] std::optional<QDateTime> parseIsoDateTime(const QString& text);
