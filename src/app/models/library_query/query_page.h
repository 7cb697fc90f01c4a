#pragma once

#include "utils/json_writer.h"

#include <QtGlobal>

// One slice of a query's result set. A limit of 0 asks for the counts only.
class QueryPage final {
public:
    // Raises `ClipQueryError` "invalid_page" for a negative offset, then for a negative limit.
    explicit QueryPage(qint64 limit, qint64 offset = 0);

    [[nodiscard]] qint64 offset() const { return _offset; }
    [[nodiscard]] qint64 limit() const { return _limit; }

    [[nodiscard]] OrderedJson toJson() const;

    bool operator==(const QueryPage&) const = default;

private:
    qint64 _offset;
    qint64 _limit;
};
