#pragma once

#include "utils/json_dom_fwd.h"

#include <QList>

// The JSON integers among the elements of `array`, in order; reals and other values are skipped.
[[nodiscard]] QList<qint64> jsonIntegerElements(simdjson::dom::array array);
