/*
 * Turns an otherwise uncaught error into one AppLog::e entry tagged "fatal", with kind and stack
 * packed as compact JSON in the detail.
 */
#include "services/app_log/fatal_error_record.h"

#include "utils/app_log.h"
#include "utils/json_writer.h"

#include <nlohmann/json.hpp>

void recordFatalError(const QString& kind, const QString& summary, const QString& stackTrace)
{
    OrderedJson detail = OrderedJson::object();
    detail["kind"] = JsonWriter::utf8(kind);
    detail["stack"] = JsonWriter::utf8(stackTrace);
    AppLog::e(QStringLiteral("fatal"), summary, JsonWriter::compactText(detail));
}
