/*
 * Finds the scan folder by running one lookup on three places of a reply in turn, so an unusable
 * value in one place does not hide a good one in the next.
 */
#include "models/onboarding/scan_status_directory.h"

#include "models/onboarding/scan_wire_reads.h"

namespace {

std::optional<QString> nonBlankText(simdjson::dom::object object, std::string_view key)
{
    const std::optional<simdjson::dom::element> value = ScanWireReads::valueOf(object, key);
    if (!value || !value->is_string())
        return std::nullopt;
    const std::string_view text = value->get_string().value_unsafe();
    QString directory = QString::fromUtf8(text.data(), qsizetype(text.size()));
    // Trimming serves this test alone: " /music" is returned with its leading space, while a text
    // of three spaces counts as absent.
    if (directory.trimmed().isEmpty())
        return std::nullopt;
    return directory;
}

}  // namespace

std::optional<QString> scanStatusDirectory(simdjson::dom::object reply)
{
    if (std::optional<QString> directory = nonBlankText(reply, "directory"))
        return directory;
    // A `resume` that is null or no object is skipped, and one with a blank directory falls
    // through to the last key.
    if (const std::optional<simdjson::dom::element> resume = ScanWireReads::valueOf(reply, "resume");
        resume && resume->is_object()) {
        if (std::optional<QString> directory = nonBlankText(resume->get_object().value_unsafe(), "directory"))
            return directory;
    }
    return nonBlankText(reply, "library_resume_directory");
}
