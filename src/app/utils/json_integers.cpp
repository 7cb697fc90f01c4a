/*
 * Filters a parsed array down to the integers that fit an int64.
 */
#include "utils/json_integers.h"

#include <simdjson.h>

QList<qint64> jsonIntegerElements(simdjson::dom::array array)
{
    QList<qint64> integers;
    for (simdjson::dom::element item : array) {
        // False also for integers above the int64 maximum.
        if (item.is_int64())
            integers.append(item.get_int64().value_unsafe());
    }
    return integers;
}
