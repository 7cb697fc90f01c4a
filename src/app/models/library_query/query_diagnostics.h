#pragma once

#include <QStringList>

#include <optional>

// What a song query's "diagnostics" told: the songs the exclude list kept
// out ("scope"."excluded_by_exclude_list", when an integer) and the tiers
// still warming ("cold_tiers", its text members).
struct QueryDiagnostics final {
    std::optional<qint64> excludedByExcludeList;
    QStringList coldTiers;

    bool operator==(const QueryDiagnostics&) const = default;
};
