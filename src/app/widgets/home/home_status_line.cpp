/*
 * Chooses the status line in two steps: the link state decides first, and the engine's health word
 * is looked up in a table only while connected.
 */
#include "widgets/home/home_status_line.h"

#include "widgets/home/home_log_tag.h"
#include "utils/app_log.h"

#include <array>

namespace {

struct HealthLine {
    const char* health;
    const char* line;
};

// Words are matched exactly, including case and spaces. Two of them, "degraded" and "stopped",
// share one line on purpose of display, so the line can't be mapped back to a word.
constexpr std::array kHealthLines{
    HealthLine{"healthy", "Connected"},
    HealthLine{"restarting", "Audio engine restarting"},
    HealthLine{"degraded", "Audio engine stopped"},
    HealthLine{"stopped", "Audio engine stopped"},
    HealthLine{"parked", "Audio engine idle"},
    HealthLine{"not responding", "Host not responding"},
    HealthLine{"audio interrupted", "Audio interrupted"},
    HealthLine{"output unavailable", "No audio output"},
};

}  // namespace

QString homeStatusLine(const QString& connectionStatus, const std::optional<QString>& healthText)
{
    if (connectionStatus == QStringLiteral("reconnecting"))
        return QStringLiteral("Reconnecting…");
    if (connectionStatus != QStringLiteral("connected"))
        return QStringLiteral("Not connected");
    if (healthText) {
        for (const HealthLine& known : kHealthLines) {
            if (*healthText == QLatin1String(known.health))
                return QString::fromUtf8(known.line);
        }
    }
    // A missing health word ends up here too and is logged as an empty string.
    AppLog::w(kHomeLogTag, QStringLiteral("unknown engine health"), healthText.value_or(QString()));
    return QStringLiteral("Connected");
}
