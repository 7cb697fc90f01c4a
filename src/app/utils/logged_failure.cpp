/*
 * Rethrows the captured exception to reach its text, then writes one error entry to the app log.
 */
#include "utils/logged_failure.h"

#include "utils/app_log.h"
#include "utils/json_writer.h"

#include <nlohmann/json.hpp>

void logFailure(const QString& tag, const QString& what, const std::exception_ptr& error)
{
    // Stays as the text when the thrown object is no std::exception.
    std::string text = "unknown exception";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& thrown) {
        text = thrown.what();
    } catch (...) {
    }
    AppLog::e(tag, what + QStringLiteral(" failed"), OrderedJson{{"error", text}});
}
