/*
 * Turns a parsed JSON number into an int64 count by its stored type, clamping large integers and
 * refusing reals it can't cast.
 */
#include "utils/json_count.h"

#include <simdjson.h>

#include <cmath>
#include <cstdint>

std::optional<qint64> jsonCountOf(simdjson::dom::element value)
{
    switch (value.type()) {
    case simdjson::dom::element_type::INT64:
        return value.get_int64().value_unsafe();
    case simdjson::dom::element_type::UINT64: {
        const uint64_t big = value.get_uint64().value_unsafe();
        return big > uint64_t(INT64_MAX) ? INT64_MAX : qint64(big);
    }
    case simdjson::dom::element_type::DOUBLE: {
        // Casting a real outside the int64 range is undefined: such a value reads as absent.
        const double real = value.get_double().value_unsafe();
        // The bounds lie just inside the int64 limits of about 9.22e18, so 9.2e18 itself already
        // reads as none.
        if (!std::isfinite(real) || real >= 9.2e18 || real <= -9.2e18)
            return std::nullopt;
        // Drops the fraction: 2.7 gives 2 and -2.7 gives -2.
        return qint64(std::trunc(real));
    }
    default:
        return std::nullopt;
    }
}
