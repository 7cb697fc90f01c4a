#pragma once

#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"

#include <QString>

#include <optional>

// A recording the engine saved: where it wrote the file, on its own
// computer, when it said.
struct SavedRecording {
    std::optional<QString> path;  // never empty

    // "path" (string; absent, null or empty gives none) and
    // "written_samples" (number; checked, not kept) are optional; a present
    // value of another type is an error naming it.
    static Expected<SavedRecording, DecodeError> fromJson(simdjson::dom::object reply);

    bool operator==(const SavedRecording&) const = default;
};
