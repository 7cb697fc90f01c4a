#pragma once

#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"

#include <QString>

#include <optional>

// A song drop the host queued; two drops are the same drop when their ids are.
struct QueuedDrop {
    QString dropId;

    // A key of the wrong type fails; a missing key, or a lane or anchor that
    // is none of its spellings, gives no value. Only the id is kept.
    static Expected<std::optional<QueuedDrop>, DecodeError> fromJson(simdjson::dom::element json);
    bool operator==(const QueuedDrop&) const = default;
};
