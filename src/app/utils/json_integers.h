#pragma once

#include <QList>

#include <simdjson.h>

// The JSON integers among the elements of `array`, in order; reals and other values are skipped.
[[nodiscard]] QList<qint64> jsonIntegerElements(simdjson::dom::array array);
