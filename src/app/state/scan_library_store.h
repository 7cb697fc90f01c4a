#pragma once

#include "models/onboarding/scan_progress_state.h"
#include "state/change_notifier.h"
#include "state/published_value.h"

#include <QString>

#include <memory>
#include <optional>

class EngineFrame;

// Follows one library scan at a time and folds what the engine says about
// it (pushed "scan_progress" events, the "scan_and_match_library" reply) into
// `ScanProgressState` snapshots. The onboarding screens own it and install
// it on the event router while they live; the link only asks whether a scan
// runs. Malformed input never fails an operation: unreadable values read as
// zero or absent, and an event without an id or stage is dropped.
class ScanLibraryStore final : public ChangeNotifier {
    Q_OBJECT

public:
    using Snapshot = std::shared_ptr<const ScanProgressState>;

    static constexpr int kMaxLiveFailures = 100;
    static constexpr int kMaxUnknownStages = 5;

    explicit ScanLibraryStore(QObject* parent = nullptr);

    // The current snapshot; a new object for every change.
    [[nodiscard]] const PublishedValue<Snapshot>& progress() const { return _progress; }
    [[nodiscard]] const ScanProgressState& state() const { return *_progress.value(); }
    [[nodiscard]] ScanStage stage() const { return state().stage; }
    [[nodiscard]] bool scanRunning() const { return state().scanRunning(); }
    // The "progress_event_id" of the followed scan.
    [[nodiscard]] const std::optional<QString>& progressEventId() const { return _progressEventId; }

    // Before "scan_and_match_library" is sent: a fresh scanning snapshot, no followed id.
    void startScan();
    void recordReply(const EngineFrame& reply);
    // Stage error (never configError) with the message and code; the followed id stays.
    void recordError(const QString& message, std::optional<QString> code = std::nullopt);
    void handleProgressEvent(const EngineFrame& event);
    // A "summary" object of a finished scan: its counters, failures and skipped extensions.
    void recordSummary(const EngineFrame& summary);
    // A "get_scan_status" reply (any other status than "success" is ignored):
    // its resume state, a running scan and its preparation, and the summary
    // of a finished one; an idle store applies that summary only when asked.
    void recordScanStatus(const EngineFrame& reply, bool showSummary = false);
    // A "get_engine_capabilities" reply: only its resume state.
    void recordEngineCapabilities(const EngineFrame& reply);
    // Back to idle, keeping only the resume state.
    void reset();

    // The unfinished preparation that a "get_scan_status" or
    // "get_engine_capabilities" reply reports; none when it says nothing about
    // it. An unreadable count is logged and reads as pending, count unknown.
    [[nodiscard]] static std::optional<LibraryResumeState> parseResume(const EngineFrame& reply);
    // A code or message that says the cloud service is not configured or refused access.
    [[nodiscard]] static bool isNonRetryableConfigFailure(const std::optional<QString>& code, const QString& message);

private:
    void publish(ScanProgressState next);
    // Publishes the reply's resume state when it differs from the held one.
    void recordResume(const EngineFrame& reply);

    PublishedValue<Snapshot> _progress;
    std::optional<QString> _progressEventId;
};
