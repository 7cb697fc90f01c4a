#pragma once

#include "models/clip/clip_features.h"
#include "utils/json_dom_fwd.h"

#include <QList>

#include <optional>

// The songs of a "get_library_with_features" reply's "clips": none when it is
// not a list; elements that are no object or do not decode are left out.
[[nodiscard]] std::optional<QList<ClipFeatures>> libraryClipsOf(std::optional<simdjson::dom::element> clips);
