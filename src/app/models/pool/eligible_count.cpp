/*
 * Reads one count of the `eligible` block with three outcomes: a whole number, no count, or an
 * error. Absent and null are settled first, so anything `integralValue` then refuses becomes the
 * error, which carries the key, the type and an excerpt of the value.
 */
#include "models/pool/eligible_count.h"

#include "utils/engine_excerpt.h"
#include "utils/json_object_reader.h"
#include "utils/json_type_names.h"
#include "utils/json_value_text.h"

#include <cmath>
#include <simdjson.h>

using simdjson::dom::element;
using simdjson::dom::element_type;

namespace {

// Reals this far out cannot be held as a whole number without loss.
constexpr double kLargestHeldReal = 9.0e18;

std::optional<qint64> integralValue(element value)
{
    switch (value.type()) {
    case element_type::INT64: return value.get_int64().value_unsafe();
    case element_type::UINT64: {
        const uint64_t big = value.get_uint64().value_unsafe();
        // A larger value does not fit qint64, and the cast below would turn it into a negative
        // count.
        if (big > uint64_t(INT64_MAX))
            return std::nullopt;
        return qint64(big);
    }
    case element_type::DOUBLE: {
        const double real = value.get_double().value_unsafe();
        // 12.5 differs from its rounded value 13 and is refused, while 12.0 passes. The size limit
        // also keeps the cast in range, since converting a real outside qint64 is undefined.
        if (real != std::round(real) || std::abs(real) > kLargestHeldReal)
            return std::nullopt;
        return qint64(real);
    }
    default: return std::nullopt;
    }
}

}  // namespace

Expected<std::optional<qint64>, PoolWireException> readEligibleCount(simdjson::dom::object eligible,
                                                                     std::string_view key)
{
    element value;
    // This is a success that holds an empty optional, so callers must test the result for an error
    // and then for a count.
    if (eligible.at_key(key).get(value) != simdjson::SUCCESS || value.is_null())
        return std::optional<qint64>();
    if (const auto whole = integralValue(value))
        return std::optional<qint64>(*whole);
    return PoolWireException(QStringLiteral("eligible.") + jsonQString(key)
                             + QStringLiteral(" is not an integer or null (got ")
                             + jsonQString(JsonTypeNames::of(value)) + QStringLiteral(": ") + EngineExcerpt::of(value)
                             + QStringLiteral(")"));
}
