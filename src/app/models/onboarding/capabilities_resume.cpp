/*
 * Reads the resume state and the scan folder from the same reply, each through its own function.
 */
#include "models/onboarding/capabilities_resume.h"

#include "models/onboarding/library_resume_report.h"
#include "models/onboarding/scan_status_directory.h"

#include <simdjson.h>

CapabilitiesResume CapabilitiesResume::fromJson(simdjson::dom::object reply)
{
    return CapabilitiesResume{libraryResumeOf(reply), scanStatusDirectory(reply)};
}
