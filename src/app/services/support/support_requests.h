#pragma once

#include "models/engine/crash_report.h"
#include "models/engine/saved_recording.h"
#include "utils/engine_failure.h"

#include <QCoroFwd>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class EngineEvent;
class EngineFrame;
class WebSocketService;

// The engine's support actions: crash reports, diagnostics, feedback and
// recordings. Each is an awaited request through the link answering its
// decoded value or why there is none; the diagnostics upload alone answers
// the raw reply, whatever its status, and fails with the link's errors.
// Must outlive the requests it starts.
class SupportRequests final {
public:
    static constexpr std::chrono::milliseconds kUploadDiagnosticsTimeout{40'000};
    static constexpr std::chrono::milliseconds kSubmitFeedbackTimeout{15'000};
    static constexpr int kSaveRecordingSeconds = 60;

    // Receives the engine event of a saved recording.
    using EventRecorder = std::function<void(const EngineEvent& event)>;

    explicit SupportRequests(WebSocketService& link);

    void setEventRecorder(EventRecorder recorder) { _recordEvent = std::move(recorder); }

    // The crash reports the engine keeps, whatever the reply's status, those
    // without a path left out; a reply without a list gives none. A report
    // that is no object or is malformed is an error naming it ("reports[2].path").
    QCoro::Task<EngineResult<QList<CrashReport>>> listCrashReports();
    QCoro::Task<EngineResult<void>> discardCrashReports(QStringList paths);
    QCoro::Task<EngineFrame> uploadDiagnostics(QString zipPath);
    // Sent when the engine answers "ok"; any other reply is a refusal.
    QCoro::Task<EngineResult<void>> submitFeedback(QString text, std::optional<QString> ref);
    // Asks for the last minute of the mix's audio; a "success" reply is
    // recorded as a save-recording engine event.
    QCoro::Task<EngineResult<SavedRecording>> requestSaveRecording();

    // The engine event of a successful save-recording reply, stamped `now`;
    // none for any other reply.
    [[nodiscard]] static std::optional<EngineEvent> saveRecordingEvent(const EngineFrame& reply, const QDateTime& now);

private:
    WebSocketService& _link;
    EventRecorder _recordEvent;
};
