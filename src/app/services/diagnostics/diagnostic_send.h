#pragma once

#include "services/diagnostics/diagnostic_bundle_service.h"
#include "services/diagnostics/diagnostic_send_result.h"
#include "services/diagnostics/log_source.h"

#include <QCoroFwd>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class EngineFrame;

// How `buildAndSendDiagnostics` gets its archive and hands it on.
struct DiagnosticSendOptions {
    // A file to send unchanged; empty builds an archive.
    QString bundlePath;
    // The host's sources of a built archive; empty uses `resolveHostLogSources()`.
    std::function<QList<LogSource>()> hostLogSourcesResolver;
    // The service that builds it; empty uses one with its defaults.
    std::function<DiagnosticBundleService()> serviceFactory;
    // Has the engine upload the file at the path; completes with its reply.
    std::function<QCoro::Task<EngineFrame>(QString path)> uploadFn;
};

// The sentence for a send that brought back no reference code.
[[nodiscard]] QString diagnosticSendFallbackMessage(const std::optional<QString>& status, const std::optional<QString>& code);

// Builds (or takes) the archive and has the engine upload it; every failure
// of either step ends in a result with a sentence, never in an exception.
QCoro::Task<DiagnosticSendResult> buildAndSendDiagnostics(DiagnosticSendOptions options);
