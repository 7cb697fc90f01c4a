#pragma once

#include <QString>

class Clock;

// One line per notable action or state change, both in the application log
// (info, tag "action") and on the standard output with a millisecond time
// stamp: "[action] <text> t_ms=<epoch milliseconds>".
void logActionTelemetry(const QString& text, const Clock& clock);
void logActionTelemetry(const QString& text);

// "send action=<action> sent=true|false".
void logActionSend(const QString& action, bool sent, const Clock& clock);
void logActionSend(const QString& action, bool sent);
