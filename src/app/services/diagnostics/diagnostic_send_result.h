#pragma once

#include <QString>

#include <optional>

// The outcome of building a diagnostics archive and having the engine
// upload it, with the sentence the user sees.
struct DiagnosticSendResult {
    static inline const QString kStatusOk = QStringLiteral("ok");
    static inline const QString kStatusBuildFailed = QStringLiteral("build_failed");
    static inline const QString kStatusTransportError = QStringLiteral("transport_error");
    static inline const QString kStatusError = QStringLiteral("error");

    // "ok", "build_failed", "transport_error", or the engine's own status
    // ("error" when the engine said "ok" without a reference or gave no status).
    QString status;
    std::optional<QString> ref;  // the reference code, only on success
    QString message;             // the sentence for the user
    QString details;             // technical lines behind "Details"; empty on success
    std::optional<QString> code; // the engine's failure code

    // Sent, with a reference code to quote.
    [[nodiscard]] bool ok() const { return status == kStatusOk && ref && !ref->isEmpty(); }
    // Trying again cannot help.
    [[nodiscard]] bool terminal() const;

    bool operator==(const DiagnosticSendResult&) const = default;
};
