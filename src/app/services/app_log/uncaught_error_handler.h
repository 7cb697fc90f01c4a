#pragma once

#include <QString>

// Records an error that nothing else caught; the application keeps running.
// `forwardToMcp` would also hand it to a developer-tool bridge, which this
// build never enables.
void handleUncaughtZoneError(const QString& error, const QString& stackTrace, bool forwardToMcp = false);
