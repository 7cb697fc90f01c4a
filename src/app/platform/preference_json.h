#pragma once

#include "platform/preference_store.h"
#include "utils/json_dom_fwd.h"
#include "utils/json_writer.h"

#include <optional>

// How a preference value is written in the preferences file.
[[nodiscard]] OrderedJson preferenceJson(const PreferenceValue& value);
// The preference a JSON value holds; none for a value of no preference type
// (null, an object, a list holding anything but texts, a number beyond the
// signed 64-bit range).
[[nodiscard]] std::optional<PreferenceValue> preferenceOf(simdjson::dom::element value);
