/*
 * Sends log records to a logger in a temporary folder and turns its session file back into JSON
 * rows or text. The constructor swaps the logger in and remembers the one before it. A search goes
 * from contains through lines to records, which waits for pending writes before it reads.
 */
#include "support/app_log_capture.h"

#include "services/app_log/app_log_sink.h"
#include "support/json_lines.h"
#include "support/task_runner.h"
#include "utils/app_log.h"

#include <nlohmann/json.hpp>

AppLogCapture::AppLogCapture()
    : _logger(_root.filePath(QStringLiteral("app_log")), _clock, _installIdentity)
{
    TestSupport::run(_logger.initialize(QStringLiteral("real"), QStringLiteral("a1111111-1111-4111-8111-111111111111")));
    _previous = AppLog::use(&_logger);
}

AppLogCapture::~AppLogCapture()
{
    // Put the earlier logger back first, so that nothing logged through AppLog during the wait
    // reaches the logger about to go.
    AppLog::use(_previous);
    _logger.waitForWrites();
}

std::vector<nlohmann::ordered_json> AppLogCapture::records()
{
    _logger.waitForWrites();
    const std::optional<QString> file = _logger.sink()->liveSessionFile();
    if (!file)
        return {};
    std::vector<nlohmann::ordered_json> rows = TestSupport::readJsonLines(*file);
    rows.erase(rows.begin());
    return rows;
}

QStringList AppLogCapture::lines()
{
    QStringList lines;
    for (const auto& row : records()) {
        QString line = QStringLiteral("[%1] [%2] %3")
                           .arg(QString::fromStdString(row["level"]), QString::fromStdString(row["tag"]),
                                QString::fromStdString(row["summary"]));
        if (row.contains("detail"))
            line += u' ' + QString::fromStdString(row["detail"]);
        lines.append(line);
    }
    return lines;
}

bool AppLogCapture::contains(const QString& fragment)
{
    // The lines are joined, so a fragment may cover level and tag or span two records.
    return lines().join(u'\n').contains(fragment);
}
