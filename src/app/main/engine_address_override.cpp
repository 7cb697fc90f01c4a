/*
 * Reads one environment variable and returns its address in normalized form, or nullopt, on which
 * the caller can fall back to another address.
 */
#include "main/engine_address_override.h"

#include "services/discovery/host_address.h"
#include "services/discovery/host_address_result.h"
#include "utils/app_log.h"

std::optional<QString> engineAddressOverride()
{
    // An unset variable reads as an empty string, so unset, empty and all-blank values share the
    // early return without a warning.
    const QString text = qEnvironmentVariable("QUORBEL_ENGINE").trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const HostAddressResult parsed = parseHostAddress(text);
    if (!parsed.ok()) {
        AppLog::w(QStringLiteral("root-gate"), QStringLiteral("QUORBEL_ENGINE is not an engine address — ignored"),
                  parsed.error().value_or(QString()));
        return std::nullopt;
    }
    AppLog::i(QStringLiteral("root-gate"), QStringLiteral("dialling the engine QUORBEL_ENGINE names"), parsed.address()->normalized());
    return parsed.address()->normalized();
}
