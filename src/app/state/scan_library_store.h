#pragma once

#include "models/onboarding/scan_progress_event.h"
#include "models/onboarding/scan_progress_state.h"
#include "models/onboarding/scan_reply.h"
#include "models/onboarding/scan_status_reply.h"
#include "models/onboarding/scan_summary.h"
#include "state/change_notifier.h"
#include "state/published_value.h"

#include <QString>

#include <memory>
#include <optional>

// Follows one library scan at a time and folds what the engine says about
// it (pushed "scan_progress" events, the "scan_and_match_library" reply) into
// `ScanProgressState` snapshots. The onboarding screens own it and install
// it on the event router while they live; the link only asks whether a scan
// runs. It takes the decoded replies and events, which read unreadable values
// as zero or absent; an event without an id or stage never reaches it.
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
    void recordReply(const ScanReply& reply);
    // Stage error (never configError) with the message and code; the followed id stays.
    void recordError(const QString& message, std::optional<QString> code = std::nullopt);
    void handleProgressEvent(const ScanProgressEvent& event);
    // A "summary" object of a finished scan: its counters, failures and skipped extensions.
    void recordSummary(const ScanSummary& summary);
    // A "get_scan_status" reply (any other status than "success" is ignored):
    // its resume state, a running scan and its preparation, and the summary
    // of a finished one; an idle store applies that summary only when asked.
    void recordScanStatus(const ScanStatusReply& reply, bool showSummary = false);
    // A "get_engine_capabilities" reply: only its resume state (see `libraryResumeOf`).
    void recordEngineCapabilities(const std::optional<LibraryResumeState>& resume);
    // Back to idle, keeping only the resume state.
    void reset();

    // A code or message that says the cloud service is not configured or refused access.
    [[nodiscard]] static bool isNonRetryableConfigFailure(const std::optional<QString>& code, const QString& message);

private:
    void publish(ScanProgressState next);
    // Publishes a reported resume state when it differs from the held one.
    void recordResume(const std::optional<LibraryResumeState>& resume);

    PublishedValue<Snapshot> _progress;
    std::optional<QString> _progressEventId;
};
