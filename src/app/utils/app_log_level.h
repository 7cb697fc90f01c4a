#pragma once

#include <QString>

enum class AppLogLevel { debug, info, warn, error };

// "debug", "info", "warn" or "error", as written in the session files.
[[nodiscard]] inline QString appLogLevelName(AppLogLevel level)
{
    switch (level) {
    case AppLogLevel::debug: return QStringLiteral("debug");
    case AppLogLevel::info: return QStringLiteral("info");
    case AppLogLevel::warn: return QStringLiteral("warn");
    case AppLogLevel::error: return QStringLiteral("error");
    }
    return QStringLiteral("info");
}
