#pragma once

#include "services/engine_link/engine_frame.h"
#include "utils/json_writer.h"

#include <QCoroFwd>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

class WebSocketService;

// The requests that read, prepare and curate the music library. Each answers
// the raw reply whatever its "status", or fails with the link's typed error.
// Requests whose replies update stores are sent through `LibraryFeed`.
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

    QCoro::Task<EngineFrame> sendGetLibraryWithFeatures();
    QCoro::Task<EngineFrame> getReadiness();
    QCoro::Task<EngineFrame> requestCatalogProcessingState();
    QCoro::Task<EngineFrame> sendStopCatalogProcessing();
    QCoro::Task<EngineFrame> sendProcessNow(std::optional<QString> clipId = std::nullopt);
    QCoro::Task<EngineFrame> getProcessingPosture();
    // Sends only the flags that are given.
    QCoro::Task<EngineFrame> setProcessingPosture(std::optional<bool> pinMainOnly, std::optional<bool> idleProcessingEnabled,
                                                  std::optional<bool> processAllAsap);
    QCoro::Task<EngineFrame> getScanStatus();
    QCoro::Task<EngineFrame> sendScanAndMatchLibrary(QString directory);
    QCoro::Task<EngineFrame> requestTranscribeClip(QString clipId);
    QCoro::Task<EngineFrame> requestPreviewClip(QString clipId);
    QCoro::Task<EngineFrame> requestStopClipPreview();
    // Both throw `ArgumentError` at once, sending nothing, for an empty list:
    // there is no library-wide re-analysis.
    QCoro::Task<EngineFrame> sendCloudFullReanalysisCheck(QStringList clipIds);
    QCoro::Task<EngineFrame> sendCloudFullReanalysis(QStringList clipIds, bool confirm);

    QCoro::Task<EngineFrame> sendSetClipTags(QString clipId, QStringList tags);
    // None clears the rating.
    QCoro::Task<EngineFrame> sendSetClipRating(QString clipId, std::optional<qint64> rating);
    QCoro::Task<EngineFrame> sendSetClipHidden(QString clipId, bool hidden);
    QCoro::Task<EngineFrame> sendSetClipMetadataEdit(QString clipId, OrderedJson edits);

private:
    QCoro::Task<EngineFrame> request(OrderedJson frame, std::chrono::milliseconds timeout = kDefaultTimeout);

    WebSocketService& _link;
};
