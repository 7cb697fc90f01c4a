#pragma once

#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"
#include "utils/json_string_pool.h"

#include <QString>

#include <optional>

// An alternative main song the engine offers for one section.
struct SecondaryMainView {
    QString toClipId;
    bool isTransition = false;
    std::optional<double> baseRating;
    qint64 originalIndex = 0;  // identifies the alternative when it is selected

    static Expected<SecondaryMainView, DecodeError> fromJson(simdjson::dom::element json);
    // Shares repeated texts (clip ids, lane ids) through `strings` while one document is decoded.
    static Expected<SecondaryMainView, DecodeError> fromJson(simdjson::dom::element json, JsonStringPool& strings);
    bool operator==(const SecondaryMainView&) const = default;
};
