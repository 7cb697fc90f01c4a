#include "services/support/support_requests.h"

#include "models/engine/crash_report.h"
#include "models/engine/engine_event.h"
#include "services/engine_link/engine_frame.h"
#include "services/engine_link/web_socket_service.h"
#include "utils/format_error.h"
#include "utils/json_value_text.h"
#include "utils/json_writer.h"

#include <simdjson.h>
#include <nlohmann/json.hpp>
#include <QCoroTask>

namespace {

const QString kSuccess = QStringLiteral("success");

// What follows the last "/" or "\" of a path.
QString lastPathComponent(const QString& path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

QList<CrashReport> crashReportsOf(const EngineFrame& reply)
{
    QList<CrashReport> reports;
    const auto list = reply.member("reports");
    if (!list || !list->is_array())
        return reports;
    const simdjson::dom::array items = list->get_array().value_unsafe();
    for (simdjson::dom::element item : items) {
        if (!item.is_object())
            continue;
        auto report = CrashReport::fromWire(item);
        if (!report)
            throw FormatError(QStringLiteral("list_crash_reports: ") + QString::fromStdString(report.error().message()));
        if (!report->path().isEmpty())
            reports.append(std::move(report).value());
    }
    return reports;
}

}  // namespace

SupportRequests::SupportRequests(WebSocketService& link)
    : _link(link)
{
}

QCoro::Task<QList<CrashReport>> SupportRequests::listCrashReports()
{
    OrderedJson frame{{"action", "list_crash_reports"}};
    const EngineFrame reply = co_await _link.sendRequest(std::move(frame));
    co_return crashReportsOf(reply);
}

QCoro::Task<EngineFrame> SupportRequests::discardCrashReports(QStringList paths)
{
    OrderedJson list = OrderedJson::array();
    for (const QString& path : paths)
        list.push_back(JsonWriter::utf8(path));
    OrderedJson frame{{"action", "discard_crash_reports"}, {"paths", std::move(list)}};
    co_return co_await _link.sendRequest(std::move(frame));
}

QCoro::Task<EngineFrame> SupportRequests::uploadDiagnostics(QString zipPath)
{
    OrderedJson frame{{"action", "upload_diagnostics"}, {"zip_path", JsonWriter::utf8(zipPath)}};
    co_return co_await _link.sendRequest(std::move(frame), kUploadDiagnosticsTimeout);
}

QCoro::Task<EngineFrame> SupportRequests::submitFeedback(QString text, std::optional<QString> ref)
{
    OrderedJson frame{{"action", "submit_feedback"}, {"text", JsonWriter::utf8(text)}};
    if (ref)
        frame["ref"] = JsonWriter::utf8(*ref);
    co_return co_await _link.sendRequest(std::move(frame), kSubmitFeedbackTimeout);
}

QCoro::Task<EngineFrame> SupportRequests::requestSaveRecording()
{
    const EventRecorder record = _recordEvent;  // copied before the wait
    OrderedJson frame{{"action", "save_recording"}, {"last_seconds", kSaveRecordingSeconds}};
    EngineFrame reply = co_await _link.sendRequest(std::move(frame));
    if (record) {
        if (std::optional<EngineEvent> event = saveRecordingEvent(reply, QDateTime::currentDateTime()))
            record(*event);
    }
    co_return reply;
}

std::optional<EngineEvent> SupportRequests::saveRecordingEvent(const EngineFrame& reply, const QDateTime& now)
{
    if (reply.text("status") != kSuccess)
        return std::nullopt;
    const QString summary = lastPathComponent(reply.text("path").value_or(QString()));
    std::optional<QString> detail;
    if (const auto samples = reply.member("written_samples"); samples && samples->is_number())
        detail = jsonValueText(*samples) + QStringLiteral(" samples");
    return EngineEvent(EngineEventKind::saveRecording, now, summary, detail);
}
