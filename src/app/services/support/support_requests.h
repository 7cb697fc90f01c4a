#pragma once

#include <QCoroFwd>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class CrashReport;
class EngineEvent;
class EngineFrame;
class WebSocketService;

// The engine's support actions: crash reports, diagnostics, feedback and
// recordings. Each is an awaited request through the link; the raw ones
// complete with the reply whatever its status, and every request fails with
// the link's errors. Must outlive the requests it starts.
class SupportRequests final {
public:
    static constexpr std::chrono::milliseconds kUploadDiagnosticsTimeout{40'000};
    static constexpr std::chrono::milliseconds kSubmitFeedbackTimeout{15'000};
    static constexpr int kSaveRecordingSeconds = 60;

    // Receives the engine event of a saved recording.
    using EventRecorder = std::function<void(const EngineEvent& event)>;

    explicit SupportRequests(WebSocketService& link);

    void setEventRecorder(EventRecorder recorder) { _recordEvent = std::move(recorder); }

    // The crash reports the engine keeps, those without a path left out; a
    // reply without a list gives none. Raises `FormatError` for a malformed report.
    QCoro::Task<QList<CrashReport>> listCrashReports();
    QCoro::Task<EngineFrame> discardCrashReports(QStringList paths);
    QCoro::Task<EngineFrame> uploadDiagnostics(QString zipPath);
    QCoro::Task<EngineFrame> submitFeedback(QString text, std::optional<QString> ref);
    // Asks for the last minute of the mix's audio; a "success" reply is
    // recorded as a save-recording engine event.
    QCoro::Task<EngineFrame> requestSaveRecording();

    // The engine event of a successful save-recording reply, stamped `now`;
    // none for any other reply.
    [[nodiscard]] static std::optional<EngineEvent> saveRecordingEvent(const EngineFrame& reply, const QDateTime& now);

private:
    WebSocketService& _link;
    EventRecorder _recordEvent;
};
