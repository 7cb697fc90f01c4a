#pragma once

#include <QString>

// Names and texts the engine supplies can be megabytes long; a widget shows
// at most this much of one, so laying it out never shapes more. The full
// value stays where it came from, for the wire.
namespace ShownText {
inline constexpr qsizetype kMaxChars = 300;

[[nodiscard]] inline QString bounded(const QString& text)
{
    return text.size() <= kMaxChars ? text : text.left(kMaxChars) + QStringLiteral("…");
}
}  // namespace ShownText
