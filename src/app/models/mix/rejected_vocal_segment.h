#pragma once

#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"
#include "utils/json_string_pool.h"

#include <QString>

// A vocal segment of a song that the host rejected in one section of the mix.
struct RejectedVocalSegment {
    QString clipId;
    qint64 segmentIndex = 0;

    static Expected<RejectedVocalSegment, DecodeError> fromJson(simdjson::dom::element json);
    // Shares repeated texts (clip ids, lane ids) through `strings` while one document is decoded.
    static Expected<RejectedVocalSegment, DecodeError> fromJson(simdjson::dom::element json, JsonStringPool& strings);
    bool operator==(const RejectedVocalSegment&) const = default;
};
