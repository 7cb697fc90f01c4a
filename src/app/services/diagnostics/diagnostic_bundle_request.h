#pragma once

#include "services/diagnostics/log_source.h"

#include <QList>
#include <QString>
#include <QStringList>

// Everything the assembly of one archive needs, as plain data that can
// cross to a worker thread.
struct DiagnosticBundleRequest {
    QList<LogSource> sources;
    QString outputDirectory;
    QString archiveName;
    QString generatedAt;  // UTC, ISO 8601
    // Labels of sources of which at least one must give a file; when none
    // does, the archive is refused as for the first of them.
    QStringList anyFileFrom;
};
