#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// One facet of a song query's answer: how many songs hold each value, the
// songs per histogram bucket and the songs with no value. What the engine
// left out is empty (or none); a count that is no integer reads as 0.
struct QueryFacet final {
    // Value and count, in the order the engine gave them.
    QList<std::pair<QString, qint64>> counts;
    QList<qint64> buckets;
    std::optional<qint64> unknown;

    bool operator==(const QueryFacet&) const = default;
};
