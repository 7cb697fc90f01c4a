/*
 * Checks that a range can work as a filter, with at least one bound and the bounds in order, then
 * writes it with unknowns excluded.
 */
#include "models/library_query/range_predicate.h"

#include "models/library_query/unknown_policy.h"
#include "utils/real_text.h"

#include <nlohmann/json.hpp>

RangePredicate::RangePredicate(QString field, std::optional<double> min, std::optional<double> max)
    : _field(std::move(field))
    , _min(min)
    , _max(max)
{
    if (!_min && !_max)
        refuse(QStringLiteral("range(") + _field
               + QStringLiteral(") needs at least one of min/max — an unbounded range matches everything, "
                                "which is never a filter"));
    // Equal bounds are accepted: min 5 with max 5 passes, min 6 with max 5 is refused. With one
    // bound missing there is nothing to compare.
    if (_min && _max && *_min > *_max)
        refuse(QStringLiteral("range(") + _field + QStringLiteral(") has min ") + realText(*_min)
               + QStringLiteral(" > max ") + realText(*_max) + QStringLiteral(" — it can never match"));
}

OrderedJson RangePredicate::toJson() const
{
    OrderedJson json = OrderedJson::object();
    json["range"] = JsonWriter::utf8(_field);
    json["unknown"] = wireName(UnknownPolicy::exclude);
    // A missing bound leaves its key out, so a range with only min 90 is written without "max".
    if (_min)
        json["min"] = *_min;
    if (_max)
        json["max"] = *_max;
    return json;
}
