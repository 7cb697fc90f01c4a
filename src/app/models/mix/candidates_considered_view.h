#pragma once

#include "models/mix/mashup_candidate_view.h"
#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"

#include <QList>

#include <optional>

// The candidates the engine weighed for one mash-up layer.
struct CandidatesConsideredView {
    std::optional<qint64> totalConsidered;
    QList<MashupCandidateView> candidates;  // the object elements of the wire list

    static Expected<CandidatesConsideredView, DecodeError> fromJson(simdjson::dom::element json);
    bool operator==(const CandidatesConsideredView&) const = default;
};
