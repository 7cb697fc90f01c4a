#pragma once

#include <QString>

// A log record's summary and each detail stay this short: engine texts can be
// megabytes long, and a record must never block the window or fill the file.
namespace LogFieldCap {
inline constexpr qsizetype kMaxChars = 4096;

// `text` cut to `kMaxChars`, followed by a marker of how much was cut.
[[nodiscard]] inline QString cut(const QString& text)
{
    if (text.size() <= kMaxChars)
        return text;
    return text.left(kMaxChars) + QStringLiteral("…[%1 more characters cut]").arg(text.size() - kMaxChars);
}
}  // namespace LogFieldCap
