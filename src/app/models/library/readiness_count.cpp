/*
 * Reads one readiness count for both the roll-up and the snapshot, so they share the same number
 * rule and error wording. For example, 12.9 gives 12, while a text "12" fails with an excerpt of
 * the value.
 */
#include "models/library/readiness_count.h"

#include "utils/engine_excerpt.h"
#include "utils/json_object_reader.h"

#include <simdjson.h>

Expected<qint64, FormatError> readinessCountOf(simdjson::dom::object readiness, std::string_view key)
{
    const JsonObjectReader reader(readiness);
    if (const std::optional<qint64> whole = reader.optionalWholeNumber(key))
        return *whole;
    const std::optional<simdjson::dom::element> value = reader.field(key);
    return FormatError(QStringLiteral("get_readiness `readiness.") + QString::fromUtf8(key.data(), qsizetype(key.size()))
                       + QStringLiteral("` missing or not an int (got ")
                       + (value ? EngineExcerpt::of(*value) : QStringLiteral("null")) + QStringLiteral(")"));
}
