/*
 * Formats each log call as one line of text and prints it to the debug console. The four level
 * methods differ only in the level word they pass on.
 */
#include "services/app_log.h"

#include "platform/debug_console.h"

namespace {

void write(const char* level, const QString& tag, const QString& summary, const AppLogDetail& detail)
{
    // The three-argument arg() fills all places in one pass, so a "%1" inside a tag or summary
    // stays as written.
    QString line = QStringLiteral("[%1] [%2] %3").arg(QString::fromLatin1(level), tag, summary);
    if (detail.text())
        line += QStringLiteral(" ") + *detail.text();
    DebugConsole::print(line);
}

}  // namespace

void AppLog::d(const QString& tag, const QString& summary, const AppLogDetail& detail) { write("debug", tag, summary, detail); }
void AppLog::i(const QString& tag, const QString& summary, const AppLogDetail& detail) { write("info", tag, summary, detail); }
void AppLog::w(const QString& tag, const QString& summary, const AppLogDetail& detail) { write("warn", tag, summary, detail); }
void AppLog::e(const QString& tag, const QString& summary, const AppLogDetail& detail) { write("error", tag, summary, detail); }
