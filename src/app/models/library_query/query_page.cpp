/*
 * Checks both numbers when the page is built, then writes both every time, an offset of 0
 * included.
 */
#include "models/library_query/query_page.h"

#include "models/library_query/clip_query_error.h"

#include <nlohmann/json.hpp>

namespace {

const QString kInvalidPage = QStringLiteral("invalid_page");

}  // namespace

QueryPage::QueryPage(qint64 limit, qint64 offset)
    : _offset(offset)
    , _limit(limit)
{
    // Zero passes either check. When both numbers are negative, the offset is the one reported.
    if (offset < 0)
        throw ClipQueryError(kInvalidPage, QStringLiteral("page.offset must be a non-negative integer"));
    if (limit < 0)
        throw ClipQueryError(kInvalidPage, QStringLiteral("page.limit must be a non-negative integer"));
}

OrderedJson QueryPage::toJson() const
{
    OrderedJson json = OrderedJson::object();
    json["offset"] = _offset;
    json["limit"] = _limit;
    return json;
}
