/*
 * Takes a diagnostics send from options to a result that can be shown. An archive is built unless
 * a path was given, the path goes to the upload function, and the engine's reply is translated
 * into a status, a user sentence and technical details. A failed build returns early, so nothing
 * is uploaded then. Errors thrown by the upload and failures reported in a reply take separate
 * paths and get different statuses.
 */
#include "services/diagnostics/diagnostic_send.h"

#include "generated/product_copy.h"
#include "services/diagnostics/diagnostic_bundle_exception.h"
#include "services/diagnostics/host_log_sources.h"
#include "services/engine_link/engine_frame.h"

#include <QStringList>

#include <exception>
#include <QCoroTask>

namespace {

const QString kPrepareFailed = QStringLiteral("Couldn't prepare the diagnostics. Try again.");
const QString kSendFailed = QStringLiteral("Couldn't send diagnostics. Try again.");
const QString kNoReference = QStringLiteral("Diagnostics were sent, but no reference code came back.");

// Used for failures on this side, where no engine code exists. Without a code, and with the
// statuses passed here, terminal() is false, so such a result counts as worth retrying.
DiagnosticSendResult failure(const QString& status, const QString& message, const QString& details)
{
    return {status, std::nullopt, message, details, std::nullopt};
}

// Exactly one of the two is set; the caller tests the failure first and then relies on the path.
struct Built {
    std::optional<QString> path;
    std::optional<DiagnosticSendResult> failure;
};

// The options are taken by value because the coroutine may suspend, and its frame then owns
// everything it still needs.
QCoro::Task<Built> buildArchive(DiagnosticSendOptions options)
{
    try {
        const QList<LogSource> sources = options.hostLogSourcesResolver ? options.hostLogSourcesResolver() : resolveHostLogSources();
        const DiagnosticBundleService service = options.serviceFactory ? options.serviceFactory() : DiagnosticBundleService();
        const DiagnosticBundleResult result = co_await service.build(sources);
        co_return Built{result.path, std::nullopt};
    } catch (const DiagnosticBundleException& error) {
        // The bare message goes into the details, without the type prefix that what() would bring.
        // This handler must stand before the general one, which would otherwise catch refusals as
        // well.
        co_return Built{std::nullopt, failure(DiagnosticSendResult::kStatusBuildFailed, kPrepareFailed, error.message())};
    } catch (const std::exception& error) {
        co_return Built{std::nullopt, failure(DiagnosticSendResult::kStatusBuildFailed, kPrepareFailed, QString::fromUtf8(error.what()))};
    }
}

DiagnosticSendResult resultOfReply(const EngineFrame& reply)
{
    const std::optional<QString> status = reply.text("status");
    const std::optional<QString> message = reply.text("message");
    const std::optional<QString> ref = reply.text("ref");
    // An "ok" status alone is not success: without a reference code the user has nothing to quote,
    // so the reply falls through to the failure part.
    if (status == DiagnosticSendResult::kStatusOk && ref && !ref->isEmpty())
        return {DiagnosticSendResult::kStatusOk, ref, ProductCopy::settingsSessionDiagnosticsSent(*ref), QString(), std::nullopt};

    const std::optional<QString> code = reply.text("code");
    QStringList details = {QStringLiteral("status: ") + status.value_or(QStringLiteral("(none)"))};
    if (code)
        details.append(QStringLiteral("code: ") + *code);
    // The engine's own message is shown only among the details; the main sentence is chosen from
    // status and code.
    if (message && !message->isEmpty())
        details.append(*message);
    const bool engineSaidOk = !status || *status == DiagnosticSendResult::kStatusOk;
    // A reply of "ok" without reference or code becomes status "error", with details "status: ok".
    // The sentence is picked from the original status, which is how it can still say that the
    // diagnostics were sent. Other statuses, such as "disabled", pass through unchanged for
    // terminal() to recognise.
    return {engineSaidOk ? DiagnosticSendResult::kStatusError : *status, std::nullopt, diagnosticSendFallbackMessage(status, code),
            details.join(u'\n'), code};
}

}  // namespace

// Codes are tested before statuses, so the more specific cause wins: "disabled" with code "no_ref"
// gives the no-reference sentence. An absent value equals none of the strings, so two absent
// values reach the last sentence.
QString diagnosticSendFallbackMessage(const std::optional<QString>& status, const std::optional<QString>& code)
{
    const QString saveInstead = QStringLiteral("Sending diagnostics isn't available yet. Save them instead and attach the file to your report.");
    if (code == QStringLiteral("no_ref"))
        return kNoReference;
    if (code == QStringLiteral("no_core_server"))
        return saveInstead;
    if (code == QStringLiteral("bundle_missing") || code == QStringLiteral("bundle_unreadable"))
        return kPrepareFailed;
    if (status == QStringLiteral("disabled"))
        return saveInstead;
    if (status == QStringLiteral("unreachable"))
        return QStringLiteral("Couldn't send diagnostics. Check your internet connection, or save them and attach the file to your report.");
    if (status == DiagnosticSendResult::kStatusOk)
        return kNoReference;
    return QStringLiteral("Couldn't send diagnostics. Save them instead and attach the file to your report.");
}

QCoro::Task<DiagnosticSendResult> buildAndSendDiagnostics(DiagnosticSendOptions options)
{
    QString path = options.bundlePath;
    if (path.isEmpty()) {
        Built built = co_await buildArchive(options);
        if (built.failure)
            co_return *built.failure;
        path = *built.path;
    }
    // Held as an optional so that it can be filled inside the try block and read after it. Reading
    // the reply outside keeps that step from being reported as a transport error.
    std::optional<EngineFrame> reply;
    try {
        reply.emplace(co_await options.uploadFn(path));
    } catch (const std::exception& error) {
        co_return failure(DiagnosticSendResult::kStatusTransportError, kSendFailed, QString::fromUtf8(error.what()));
    }
    co_return resultOfReply(*reply);
}
