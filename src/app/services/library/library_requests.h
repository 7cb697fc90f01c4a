#pragma once

#include "models/library/clip_preview_started.h"
#include "models/library/cloud_reanalysis_row.h"
#include "models/library/process_now_started.h"
#include "models/library/processing_posture.h"
#include "models/library/stop_processing_reply.h"
#include "models/onboarding/capabilities_resume.h"
#include "models/onboarding/scan_status_reply.h"
#include "utils/engine_failure.h"
#include "utils/json_writer.h"

#include <QCoroFwd>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

class EngineFrame;
class WebSocketService;

// The requests that read, prepare and curate the music library. Each answers
// its decoded value, or the failure: the link's, a reply it could not read,
// or the engine's refusal (what the engine said is in the failure). Requests
// whose replies update stores are sent through `LibraryFeed`.
class LibraryRequests final {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{10'000};
    static constexpr std::chrono::milliseconds kLibraryTimeout{120'000};
    static constexpr std::chrono::milliseconds kReadinessTimeout{120'000};
    static constexpr std::chrono::milliseconds kProcessNowTimeout{120'000};
    static constexpr std::chrono::milliseconds kProcessNowClipTimeout{600'000};
    static constexpr std::chrono::milliseconds kScanTimeout{30'000};
    static constexpr std::chrono::milliseconds kTranscribeTimeout{600'000};
    static constexpr std::chrono::milliseconds kPreviewTimeout{35'000};
    static constexpr std::chrono::milliseconds kReanalysisCheckTimeout{120'000};
    static constexpr std::chrono::milliseconds kReanalysisAskTimeout{60'000};
    static constexpr std::chrono::milliseconds kReanalysisConfirmedTimeout{600'000};
    static constexpr int kLibraryLimit = 60;

    explicit LibraryRequests(WebSocketService& link) : _link(link) {}

    // "get_scan_status": the reply whatever its status (see `ScanStatusReply::success`).
    QCoro::Task<EngineResult<ScanStatusReply>> getScanStatus();
    // "get_engine_capabilities" as a request: the unfinished preparation it
    // reports, whatever its status. The reply also reaches the link's own
    // capability report, as every capabilities reply does.
    QCoro::Task<EngineResult<CapabilitiesResume>> probeLibraryResume();
    // The engine's answer whatever its status: a refusal is a value too.
    QCoro::Task<EngineResult<StopProcessingReply>> sendStopCatalogProcessing();
    // Any status but "started" is a refusal: "refused" carries the engine's
    // "reason" as its detail, another its "message" (else the status).
    QCoro::Task<EngineResult<ProcessNowStarted>> sendProcessNow(std::optional<QString> clipId = std::nullopt);
    // A refusal or a posture that cannot be read carries the reader's
    // sentence ("the host refused the posture read: …").
    QCoro::Task<EngineResult<ProcessingPosture>> getProcessingPosture();
    // Sends only the flags that are given. A refusal's sentence is the
    // reply's "message", else "code", else "error" (any type, as text), else
    // "(no message)".
    QCoro::Task<EngineResult<void>> setProcessingPosture(std::optional<bool> pinMainOnly,
                                                         std::optional<bool> idleProcessingEnabled,
                                                         std::optional<bool> processAllAsap);
    QCoro::Task<EngineResult<ClipPreviewStarted>> requestPreviewClip(QString clipId);
    QCoro::Task<EngineResult<void>> requestStopClipPreview();
    // The rows of a "success" answer. Both throw `ArgumentError` at once,
    // sending nothing, for an empty list: there is no library-wide re-analysis.
    QCoro::Task<EngineResult<QList<CloudReanalysisRow>>> sendCloudFullReanalysisCheck(QStringList clipIds);
    QCoro::Task<EngineResult<QList<CloudReanalysisRow>>> sendCloudFullReanalysis(QStringList clipIds, bool confirm);

    // A curation write's refusal carries as sentence the reply's "message",
    // else "the host replied" and its "status" (both trimmed), else none.
    QCoro::Task<EngineResult<void>> sendSetClipTags(QString clipId, QStringList tags);
    // None clears the rating.
    QCoro::Task<EngineResult<void>> sendSetClipRating(QString clipId, std::optional<qint64> rating);
    QCoro::Task<EngineResult<void>> sendSetClipHidden(QString clipId, bool hidden);
    QCoro::Task<EngineResult<void>> sendSetClipMetadataEdit(QString clipId, OrderedJson edits);

private:
    friend class LibraryFeed;

    // The raw forms the feed reads for its stores.
    QCoro::Task<EngineFrame> sendGetLibraryWithFeatures();
    QCoro::Task<EngineFrame> getReadiness();
    QCoro::Task<EngineFrame> requestCatalogProcessingState();
    QCoro::Task<EngineFrame> sendScanAndMatchLibrary(QString directory);
    QCoro::Task<EngineFrame> requestTranscribeClip(QString clipId);

    QCoro::Task<EngineFrame> request(OrderedJson frame, std::chrono::milliseconds timeout = kDefaultTimeout);
    QCoro::Task<EngineResult<void>> curationWrite(OrderedJson frame);

    WebSocketService& _link;
};
