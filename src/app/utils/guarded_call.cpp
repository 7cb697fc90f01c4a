#include "utils/guarded_call.h"

#include "utils/app_log.h"
#include "utils/json_writer.h"

void logUncaught(const QString& tag, const QString& what, const std::exception_ptr& error) noexcept
{
    std::string text = "unknown exception";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& thrown) {
        text = thrown.what();
    } catch (...) {
    }
    try {
        AppLog::e(tag, what + QStringLiteral(" failed"), OrderedJson{{"error", text}});
    } catch (...) {
        // The log itself failed: there is nowhere left to report to.
    }
}
