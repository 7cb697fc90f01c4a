/*
 * Holds one decoded mash-up candidate as plain values that compare member by member. The rating
 * numbers are optional, so a missing one stays distinct from 0.
 */
#pragma once

#include "models/mix/mashup_ratings.h"
#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"

#include <QString>
#include <QStringList>

#include <optional>

// One candidate the engine weighed for a mash-up layer.
struct MashupCandidateView {
    QString clipId;
    // Also 0 when the engine sent no index.
    qint64 segmentIndex = 0;
    std::optional<MashupRatings> ratings;
    std::optional<double> baseRating;
    std::optional<double> rating;
    std::optional<double> ratingBoost;
    bool isSelected = false;
    bool isVetoed = false;
    // Empty when the engine sent none.
    QString runnerUpAnnotation;
    QString title;  // trimmed
    QStringList artists;

    static Expected<MashupCandidateView, DecodeError> fromJson(simdjson::dom::element json);
    bool operator==(const MashupCandidateView&) const = default;
};
