#pragma once

#include <QString>

#include <optional>

// The text forms of plain values in the `toString` of value types: "true"
// and "false", numbers in decimal, and "null" for an absent value.
namespace TextForm {
inline QString of(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

inline QString of(qint64 value)
{
    return QString::number(value);
}

inline QString of(const QString& value)
{
    return value;
}

template <typename T>
QString of(const std::optional<T>& value)
{
    return value ? of(*value) : QStringLiteral("null");
}
}  // namespace TextForm
