#pragma once

#include "models/mix/mix_limit_read_warnings.h"
#include "utils/json_dom_fwd.h"

#include <QString>

#include <optional>

// How close the mix is to its length limit, counted in sections.
struct MixLimitStatus {
    qint64 limit = 0;
    qint64 compsegCount = 0;
    qint64 lastIndex = 0;
    qint64 playheadIndex = 0;
    qint64 compsegsRemaining = 0;
    bool nearLimit = false;
    bool atLimit = false;
    bool atEnd = false;
    std::optional<QString> playDisabledReason;   // a code, never shown
    std::optional<QString> playDisabledMessage;  // the engine's sentence
    qint64 nearLimitWindow = 0;

    // None for none. A block this build cannot read is none too, so it reads
    // as "no limit reported", with one warning per distinct problem and
    // connection in `warnings`.
    static std::optional<MixLimitStatus> fromWire(std::optional<simdjson::dom::element> value,
                                                  MixLimitReadWarnings& warnings);

    [[nodiscard]] QString toString() const;
    bool operator==(const MixLimitStatus&) const = default;
};

[[nodiscard]] size_t qHash(const MixLimitStatus& status, size_t seed = 0);
