#pragma once

#include <QLatin1String>
#include <QString>

#include <initializer_list>
#include <optional>

// The text when it is exactly one of `known` (case-sensitive); none otherwise.
[[nodiscard]] inline std::optional<QString> textOneOf(const std::optional<QString>& text,
                                                      std::initializer_list<const char*> known)
{
    if (!text)
        return std::nullopt;
    for (const char* spelling : known) {
        if (*text == QLatin1String(spelling))
            return text;
    }
    return std::nullopt;
}
