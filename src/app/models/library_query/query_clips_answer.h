#pragma once

#include "models/library_query/query_diagnostics.h"
#include "models/library_query/query_facets.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

struct QueryClipRow;

// The engine's answer to a song query that it did not refuse: a page of rows
// ("ok"), or word that its catalogue is still warming up ("warming", which
// carries no rows).
struct QueryClipsAnswer final {
    enum class Kind { rows, warming };

    Kind kind = Kind::rows;
    // Shared and never changed, as the song lists hold them (`QueryRowList`).
    QList<std::shared_ptr<const QueryClipRow>> rows;
    // Rows left out because they carried no usable "clip_id".
    qsizetype dropped = 0;
    std::optional<qint64> totalMatched;
    std::optional<qint64> totalInScope;
    // "store_generation" as text, whatever its JSON type.
    std::optional<QString> storeGeneration;
    // Null when the reply carried no "facets" object.
    std::shared_ptr<const QueryFacets> facets;
    std::optional<QueryDiagnostics> diagnostics;
};
