/*
 * Checks which folder is picked from a scan status reply that may name one in several places.
 */
#include "models/onboarding/scan_status_directory.h"

#include "../model_json.h"

#include <simdjson.h>

#include <gtest/gtest.h>

TEST(ScanStatusDirectory, FirstNonBlankFolderAsSent)
{
    struct Case {
        const char* name;
        const char* reply;
        std::optional<QString> folder;
    };
    // Blankness ignores spaces, but the chosen text is returned untouched, so " /music " keeps its
    // spaces. Values that are not text are passed over instead of raising an error.
    const Case cases[] = {
        {"own_directory", R"({"directory": " /music ", "library_resume_directory": "/other"})", QStringLiteral(" /music ")},
        {"blank_falls_through_to_resume", R"({"directory": "  ", "resume": {"directory": "/resume"}})", QStringLiteral("/resume")},
        {"capabilities_field", R"({"resume": null, "library_resume_directory": "/caps"})", QStringLiteral("/caps")},
        {"not_text", R"({"directory": 7, "resume": {"directory": false}})", std::nullopt},
        {"none", R"({"status": "success"})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Kept in a local because the object read from it is valid only while the document lives.
        const JsonDocument document = ModelJson::parsed(c.reply);
        EXPECT_EQ(scanStatusDirectory(document.root().get_object().value()), c.folder);
    }
}
