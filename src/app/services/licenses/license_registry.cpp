/*
 * Keeps the licence sources in one list and runs them in turn for each gathering.
 */
#include "services/licenses/license_registry.h"

namespace {

QList<LicenseRegistry::Collector>& collectors()
{
    // Built on first use, so it exists however early a source registers.
    static QList<LicenseRegistry::Collector> registered;
    return registered;
}

}  // namespace

namespace LicenseRegistry {

void addCollector(Collector collector)
{
    collectors().append(std::move(collector));
}

QList<LicenseEntry> collect()
{
    QList<LicenseEntry> entries;
    for (const Collector& collector : collectors())
        entries.append(collector());
    return entries;
}

}  // namespace LicenseRegistry
