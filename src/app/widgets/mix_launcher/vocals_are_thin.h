#pragma once

#include "services/library/library_queries.h"

#include <QCoroFwd>
#include <QString>

#include <optional>

// Whether a playlist has so few songs with vocals ready that mashups would be
// rare: a known count below 5 says so at once; otherwise the engine counts
// the playlist's mix-ready songs with lyrics. A failed or odd answer says no.
class VocalsAreThin final {
public:
    static constexpr qint64 kThreshold = 5;

    [[nodiscard]] static QCoro::Task<bool> check(LibraryQueries queries, QString playlist, std::optional<qint64> knownCount);
};
