/*
 * Builds the support frames, sends them through the link and turns the replies into typed results.
 * Success is judged per request: listing reports takes a reply of any status, feedback needs "ok",
 * and saving a recording needs "success". The diagnostics upload skips this step and hands back
 * the raw frame. Saving a recording also feeds the event recorder, if one was set before the
 * request began.
 */
#include "services/support/support_requests.h"

#include "models/engine/crash_report.h"
#include "models/engine/engine_event.h"
#include "services/engine_link/engine_frame.h"
#include "services/engine_link/engine_result_of.h"
#include "services/engine_link/web_socket_service.h"
#include "services/support/reply_failure_of.h"
#include "utils/json_object_reader.h"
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
    // `lastIndexOf` gives -1 when a separator is absent, so a bare name has cut -1 and `mid(0)`
    // returns it whole. For "a/b\c.wav" the cuts are 1 and 3; the larger wins and leaves "c.wav".
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

Expected<QList<CrashReport>, DecodeError> crashReportsOf(const EngineFrame& reply)
{
    QList<CrashReport> reports;
    JsonObjectReader reader = reply.reader();
    const std::optional<simdjson::dom::array> list = reader.strictOptionalArray("reports");
    // A failed read must be told apart from an absent list: the first is an error, the second an
    // empty result.
    if (reader.failed())
        return reader.error();
    if (!list)
        return reports;
    std::size_t index = 0;
    for (simdjson::dom::element item : *list) {
        // The index advances for each item, including those left out below, so the number in an
        // error matches the place in the engine's list and not in `reports`.
        const std::string path = reader.fieldPath("reports") + "[" + std::to_string(index++) + "]";
        auto report = CrashReport::fromWire(item);
        if (!report) {
            DecodeError error = report.error();
            // An error without a field concerns the whole item and gets just the item's path. With
            // a field "path" on the third item, it becomes "reports[2].path", provided the reader
            // adds no prefix.
            error.field = error.field.empty() ? path : path + "." + error.field;
            return error;
        }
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

QCoro::Task<EngineResult<QList<CrashReport>>> SupportRequests::listCrashReports()
{
    OrderedJson frame{{"action", "list_crash_reports"}};
    const EngineResult<EngineFrame> reply = co_await replyOf(_link.sendRequest(std::move(frame)));
    if (!reply.ok())
        co_return reply.error();
    auto reports = crashReportsOf(*reply);
    if (!reports)
        co_return malformedReply(reports.error());
    co_return std::move(reports).value();
}

QCoro::Task<EngineResult<void>> SupportRequests::discardCrashReports(QStringList paths)
{
    // Made an array explicitly, so that an empty `paths` is sent as an empty list and not as null.
    OrderedJson list = OrderedJson::array();
    for (const QString& path : paths)
        list.push_back(JsonWriter::utf8(path));
    OrderedJson frame{{"action", "discard_crash_reports"}, {"paths", std::move(list)}};
    co_return co_await doneOf(_link.sendRequest(std::move(frame)));
}

QCoro::Task<EngineFrame> SupportRequests::uploadDiagnostics(QString zipPath)
{
    OrderedJson frame{{"action", "upload_diagnostics"}, {"zip_path", JsonWriter::utf8(zipPath)}};
    co_return co_await _link.sendRequest(std::move(frame), kUploadDiagnosticsTimeout);
}

QCoro::Task<EngineResult<void>> SupportRequests::submitFeedback(QString text, std::optional<QString> ref)
{
    OrderedJson frame{{"action", "submit_feedback"}, {"text", JsonWriter::utf8(text)}};
    // The key is left out altogether when there is no reference, instead of being sent as null.
    if (ref)
        frame["ref"] = JsonWriter::utf8(*ref);
    const EngineResult<EngineFrame> reply = co_await replyOf(_link.sendRequest(std::move(frame), kSubmitFeedbackTimeout));
    if (!reply.ok())
        co_return reply.error();
    // `text` gives an optional, so a reply without a status also differs from "ok" and counts as
    // refused.
    if (reply->text("status") != QStringLiteral("ok"))
        co_return refusalOf(*reply);
    co_return {};
}

QCoro::Task<EngineResult<SavedRecording>> SupportRequests::requestSaveRecording()
{
    // The copy keeps the recorder this request began with, even if `setEventRecorder` replaces it
    // during the wait.
    const EventRecorder record = _recordEvent;  // copied before the wait
    OrderedJson frame{{"action", "save_recording"}, {"last_seconds", kSaveRecordingSeconds}};
    const EngineResult<EngineFrame> reply = co_await successOf(_link.sendRequest(std::move(frame)));
    if (!reply.ok())
        co_return reply.error();
    // Recorded before the reply is decoded, so a "success" reply whose body turns out malformed
    // still leaves an event, although the caller gets an error.
    if (record) {
        if (std::optional<EngineEvent> event = saveRecordingEvent(*reply, QDateTime::currentDateTime()))
            record(*event);
    }
    auto saved = SavedRecording::fromJson(reply->object());
    if (!saved)
        co_return malformedReply(saved.error());
    co_return std::move(saved).value();
}

std::optional<EngineEvent> SupportRequests::saveRecordingEvent(const EngineFrame& reply, const QDateTime& now)
{
    if (reply.text("status") != kSuccess)
        return std::nullopt;
    // A missing path gives an empty summary; the event is still made.
    const QString summary = lastPathComponent(reply.text("path").value_or(QString()));
    std::optional<QString> detail;
    // A missing or non-numeric count leaves the detail unset. A count of 480000 reads "480000
    // samples".
    if (const auto samples = reply.member("written_samples"); samples && samples->is_number())
        detail = jsonValueText(*samples) + QStringLiteral(" samples");
    return EngineEvent(EngineEventKind::saveRecording, now, summary, detail);
}
