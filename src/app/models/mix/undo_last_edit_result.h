#pragma once

#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"

#include <QString>

#include <optional>

// What a completed undo of the last timeline edit took back.
struct UndoLastEditResult {
    // Part of the edit had played already, so only the rest was undone.
    bool partial = false;
    // The kind of edit undone ("dismiss", "dismiss_line", "extend", "advance"), when named.
    std::optional<QString> undoneKind;

    // Reads `pieces_truncated` and `skipped_already_played` (numbers, either
    // positive makes it partial) and `undone.kind`; all are optional, and one
    // present with the wrong type fails.
    static Expected<UndoLastEditResult, DecodeError> fromJson(simdjson::dom::element reply);

    bool operator==(const UndoLastEditResult&) const = default;
};
