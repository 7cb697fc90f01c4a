/*
 * Decides whether the failures of a scan share one cause. The engine's capability report is asked
 * first, and only when it yields nothing are the error texts grouped by their leading exception
 * name. The most frequent name must repeat often enough, and when some songs were localized the
 * failures must also far outnumber them. The winning name and the first error that carried it then
 * choose the kind.
 */
#include "models/onboarding/systemic_scan_failure.h"

#include "models/engine/engine_capability_report.h"
#include "models/onboarding/scan_progress_state.h"

#include <QHash>
#include <QRegularExpression>

namespace {

constexpr int kMinRepeats = 3;
constexpr double kMinFailedShare = 0.8;

std::optional<SystemicScanFailure> fromEngineReport(const ScanProgressState& state, const EngineCapabilityReport& report)
{
    // A degraded engine is not blamed when no file failed and some songs were localized. With
    // nothing localized it is blamed even if no file failure is listed.
    if (!report.reportsDegradation() || (state.fileFailures.isEmpty() && state.localized != 0))
        return std::nullopt;
    SystemicScanFailure failure{SystemicFailureKind::install, {}};
    for (const DegradedCapability& capability : report.degraded) {
        if (!failure.items.contains(capability.capability))
            failure.items.append(capability.capability);
    }
    return failure;
}

// The comparison is case-sensitive and the parts are written in lower case, so `sample` must be
// lower-cased by the caller.
bool containsAny(const QString& sample, std::initializer_list<const char*> parts)
{
    for (const char* part : parts) {
        if (sample.contains(QLatin1String(part)))
            return true;
    }
    return false;
}

// `token` keeps its original case while `sample` is lower case. The order of the tests matters: a
// text with both "msvcp" and "timed out" is `install`, because that test comes before the network
// one.
SystemicFailureKind kindOf(const QString& token, const QString& sample)
{
    if (token == QLatin1String("CloudAnnotationsMissing") || sample.contains(QLatin1String("cloudannotationsmissing")))
        return SystemicFailureKind::cloudDelivery;
    static const QStringList kInstallTokens{QStringLiteral("ImportError"), QStringLiteral("ModuleNotFoundError")};
    if (kInstallTokens.contains(token)
        || containsAny(sample, {"dll load failed", ".dll", "winerror 126", "winerror 127", "vcruntime", "msvcp", "libtorch"}))
        return SystemicFailureKind::install;
    static const QStringList kNetworkTokens{
        QStringLiteral("ConnectionError"),      QStringLiteral("ConnectionAbortedError"), QStringLiteral("ConnectionRefusedError"),
        QStringLiteral("ConnectionResetError"), QStringLiteral("TimeoutError"),           QStringLiteral("URLError"),
        QStringLiteral("HTTPError"),            QStringLiteral("SSLError"),               QStringLiteral("RemoteDisconnected")};
    if (kNetworkTokens.contains(token)
        || containsAny(sample, {"max retries exceeded", "name resolution", "connection refused", "connection reset",
                                "network is unreachable", "timed out"}))
        return SystemicFailureKind::network;
    return SystemicFailureKind::unknown;
}

}  // namespace

std::optional<QString> scanFailureExceptionName(const QString& error)
{
    // The name needs at least three characters before a colon or an opening parenthesis, so
    // "URLError(x)" gives "URLError" while a text starting with a drive such as "C:" gives none.
    // Dots are part of the name.
    static const QRegularExpression kExceptionToken(QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_.]{2,})\\s*[:(]"));
    const QRegularExpressionMatch match = kExceptionToken.match(error);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

std::optional<SystemicScanFailure> classifySystemicScanFailure(const ScanProgressState& state,
                                                               const EngineCapabilityReport& report)
{
    if (std::optional<SystemicScanFailure> reported = fromEngineReport(state, report))
        return reported;
    const QList<ScanFileFailure>& failures = state.fileFailures;
    if (failures.size() < kMinRepeats)
        return std::nullopt;

    QHash<QString, int> counts;
    QHash<QString, QString> firstError;
    QStringList order;  // tokens in the order first seen
    for (const ScanFileFailure& failure : failures) {
        const std::optional<QString> token = scanFailureExceptionName(failure.error);
        // An error without a name joins no group, yet it still counts as a failed file in the
        // share below.
        if (!token)
            continue;
        // A new key starts at 0, so the count is 1 exactly once per token, and the first error
        // text is the one kept.
        if (++counts[*token] == 1) {
            firstError.insert(*token, failure.error);
            order.append(*token);
        }
    }
    // A tie goes to the token seen first.
    QString top;
    int topCount = 0;
    // Walks `order` because a QHash has no dependable iteration order, which would make the winner
    // of a tie vary.
    for (const QString& token : order) {
        if (counts.value(token) > topCount) {
            top = token;
            topCount = counts.value(token);
        }
    }
    if (topCount < kMinRepeats)
        return std::nullopt;
    // With nothing localized the repeats alone decide. Otherwise the share is taken over every
    // failure, not only those with the top name.
    if (state.localized != 0) {
        const qint64 all = state.localized + failures.size();
        if (all <= 0 || double(failures.size()) / double(all) <= kMinFailedShare)
            return std::nullopt;
    }
    return SystemicScanFailure{kindOf(top, firstError.value(top).toLower()), {}};
}
