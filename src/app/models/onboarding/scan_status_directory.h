#pragma once

#include "utils/json_dom_fwd.h"

#include <QString>

#include <optional>

// The folder an engine reply names for the library scan: its "directory",
// else its "resume" object's "directory", else its
// "library_resume_directory", the first that is text with more than white
// space, as it was sent; none when there is none.
[[nodiscard]] std::optional<QString> scanStatusDirectory(simdjson::dom::object reply);
