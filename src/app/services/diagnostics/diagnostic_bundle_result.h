#pragma once

#include <QString>

// A written diagnostics archive.
struct DiagnosticBundleResult {
    QString path;
};
