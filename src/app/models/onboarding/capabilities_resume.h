#pragma once

#include "models/onboarding/library_resume_state.h"
#include "utils/json_dom_fwd.h"

#include <QString>

#include <optional>

// What a "get_engine_capabilities" reply says about an unfinished library
// preparation: the resume state (see `libraryResumeOf`) and its folder.
struct CapabilitiesResume {
    std::optional<LibraryResumeState> resume;
    std::optional<QString> directory;

    static CapabilitiesResume fromJson(simdjson::dom::object reply);
};
