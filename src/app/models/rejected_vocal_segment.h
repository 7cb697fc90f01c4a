#pragma once

#include "utils/decode_error.h"
#include "utils/expected.h"

#include <QString>

#include <simdjson.h>

// A vocal segment of a song that the host rejected in one section of the mix.
struct RejectedVocalSegment {
    QString clipId;
    qint64 segmentIndex = 0;

    static Expected<RejectedVocalSegment, DecodeError> fromJson(simdjson::dom::element json);
    bool operator==(const RejectedVocalSegment&) const = default;
};
