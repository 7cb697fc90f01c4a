#pragma once

#include "utils/json_writer.h"

#include <memory>

// One key of a query's sort order.
class QuerySortKey {
public:
    virtual ~QuerySortKey() = default;

    [[nodiscard]] virtual OrderedJson toJson() const = 0;
};

using QuerySortKeyPtr = std::shared_ptr<const QuerySortKey>;
