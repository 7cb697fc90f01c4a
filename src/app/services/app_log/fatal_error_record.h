#pragma once

#include <QString>

// Writes one "fatal" line for an error nothing else caught: the error's text
// as summary and {"kind", "stack"} as detail ("" for no stack).
void recordFatalError(const QString& kind, const QString& summary, const QString& stackTrace);
