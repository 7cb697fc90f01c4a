#pragma once

#include "models/mix/queued_drop.h"
#include "utils/json_dom_fwd.h"

#include <QList>

#include <optional>

// The drops of a `queued_drops` value that decode, in order; none when the
// value is absent or no array.
[[nodiscard]] std::optional<QList<QueuedDrop>> queuedDropsFromJson(std::optional<simdjson::dom::element> drops);
