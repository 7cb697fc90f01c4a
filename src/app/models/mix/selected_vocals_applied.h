#pragma once

#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"

#include <QList>
#include <QString>

#include <optional>

// What the engine did with a selected-vocals edit of one section, from a
// `selected_vocals_applied` push.
struct SelectedVocalsApplied {
    qint64 compsegIndex = 0;
    QList<qint64> mashIndicesApplied;  // the integers of the list, in order
    bool fallbackToDefault = false;
    std::optional<QString> warning;    // none when absent or blank

    // A `compseg_index` that is no integer fails naming it; then a
    // `mash_indices_applied` that is no list fails naming it, with
    // "compseg <index>" as the detail.
    static Expected<SelectedVocalsApplied, DecodeError> fromJson(simdjson::dom::element json);
    bool operator==(const SelectedVocalsApplied&) const = default;
};
