/*
 * Writes one line to both the debug console and the app log; `error` affects the log alone.
 */
#include "services/engine_link/join_line.h"

#include "platform/debug_console.h"
#include "utils/app_log.h"

void joinLine(const QString& text, bool error)
{
    DebugConsole::print(QStringLiteral("[join] ") + text);
    const QString tag = QStringLiteral("join");
    if (error)
        AppLog::e(tag, text);
    else
        AppLog::i(tag, text);
}
