#pragma once

#include "models/mix/candidates_considered_view.h"
#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"

#include <QString>
#include <QStringList>

#include <optional>

// One mash-up layer that plays in the current section.
struct MashupRefView {
    QString clipId;
    QString stem;  // "vocals", "instrumental", "original" (the whole song), or empty when not known
    qint64 shift = 0;  // pitch shift in semitones, positive up
    double offsetInCompseg = 0.0;  // downbeats from the section's start
    std::optional<CandidatesConsideredView> candidatesConsidered;
    QString title;  // trimmed
    QStringList artists;

    static Expected<MashupRefView, DecodeError> fromJson(simdjson::dom::element json);
    bool operator==(const MashupRefView&) const = default;
};
