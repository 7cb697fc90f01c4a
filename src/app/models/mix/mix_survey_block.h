#pragma once

#include "utils/expected.h"
#include "utils/json_dom_fwd.h"

#include <QString>

#include <optional>

// One section of the whole-mix survey: where it starts, or no start for an empty section.
struct MixSurveyBlock {
    std::optional<double> startDownbeat;

    // Fails with the sentence for the log when the element is no object, has
    // no `index`, or carries a value of the wrong kind.
    static Expected<MixSurveyBlock, QString> fromJson(simdjson::dom::element compseg);
};
