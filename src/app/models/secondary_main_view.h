#pragma once

#include "utils/decode_error.h"
#include "utils/expected.h"

#include <QString>

#include <simdjson.h>

#include <optional>

// An alternative main song the engine offers for one section.
struct SecondaryMainView {
    QString toClipId;
    bool isTransition = false;
    std::optional<double> baseRating;
    qint64 originalIndex = 0;  // identifies the alternative when it is selected

    static Expected<SecondaryMainView, DecodeError> fromJson(simdjson::dom::element json);
    bool operator==(const SecondaryMainView&) const = default;
};
