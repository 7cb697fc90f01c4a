#pragma once

#include "models/mix/compseg_alternative.h"
#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"

#include <QList>
#include <QString>

#include <optional>

// One `compseg_regenerate_progress` push. Keys of another type read as
// absent, and alternatives that are not readable are left out, as the
// regeneration has always read them; only a push that is no object fails.
struct RegenerateProgress {
    std::optional<QString> progressEventId;
    std::optional<QString> stage;
    // The alternative an "alternative_ready" push describes in its own keys.
    std::optional<CompsegAlternative> alternative;
    std::optional<QList<CompsegAlternative>> alternativesSorted;
    std::optional<bool> seedVariationPerturbed;
    std::optional<QString> errorMessage;

    static Expected<RegenerateProgress, DecodeError> fromJson(simdjson::dom::element json);
    bool operator==(const RegenerateProgress&) const = default;
};
