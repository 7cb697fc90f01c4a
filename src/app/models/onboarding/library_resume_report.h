#pragma once

#include "models/onboarding/library_resume_state.h"
#include "utils/json_dom_fwd.h"

#include <optional>

// The unfinished preparation that a "get_scan_status" reply ("resume") or a
// "get_engine_capabilities" reply ("library_resume_pending",
// "library_resume_directory") reports; none when it says nothing about it.
// An unreadable count is logged and reads as pending, count unknown.
[[nodiscard]] std::optional<LibraryResumeState> libraryResumeOf(simdjson::dom::object reply);
