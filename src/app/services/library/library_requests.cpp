#include "services/library/library_requests.h"

#include "services/engine_link/web_socket_service.h"
#include "utils/app_log.h"
#include "utils/argument_error.h"
#include "utils/json_string_list.h"
#include <QCoroTask>
#include <nlohmann/json.hpp>

namespace {

OrderedJson action(const char* name)
{
    OrderedJson frame = OrderedJson::object();
    frame["action"] = name;
    return frame;
}

OrderedJson withClip(const char* name, const QString& clipId)
{
    OrderedJson frame = action(name);
    frame["clip_id"] = JsonWriter::utf8(clipId);
    return frame;
}

void logSent(const QString& name)
{
    AppLog::i(QStringLiteral("ws"), QStringLiteral("action send ") + name + QStringLiteral(" sent=true"));
}

}  // namespace

QCoro::Task<EngineFrame> LibraryRequests::request(OrderedJson frame, std::chrono::milliseconds timeout)
{
    return _link.sendRequest(std::move(frame), timeout);
}

QCoro::Task<EngineFrame> LibraryRequests::sendGetLibraryWithFeatures()
{
    OrderedJson frame = action("get_library_with_features");
    frame["limit"] = kLibraryLimit;
    frame["accept_chunked"] = true;
    return request(std::move(frame), kLibraryTimeout);
}

QCoro::Task<EngineFrame> LibraryRequests::getReadiness()
{
    return request(action("get_readiness"), kReadinessTimeout);
}

QCoro::Task<EngineFrame> LibraryRequests::requestCatalogProcessingState()
{
    return request(action("get_catalog_processing_state"));
}

QCoro::Task<EngineFrame> LibraryRequests::sendStopCatalogProcessing()
{
    return request(action("stop_catalog_processing"));
}

QCoro::Task<EngineFrame> LibraryRequests::sendProcessNow(std::optional<QString> clipId)
{
    OrderedJson frame = action("process_now");
    if (clipId)
        frame["clip_id"] = JsonWriter::utf8(*clipId);
    return request(std::move(frame), clipId ? kProcessNowClipTimeout : kProcessNowTimeout);
}

QCoro::Task<EngineFrame> LibraryRequests::getProcessingPosture()
{
    return request(action("get_processing_posture"));
}

QCoro::Task<EngineFrame> LibraryRequests::setProcessingPosture(std::optional<bool> pinMainOnly,
                                                               std::optional<bool> idleProcessingEnabled,
                                                               std::optional<bool> processAllAsap)
{
    OrderedJson frame = action("set_processing_posture");
    if (pinMainOnly)
        frame["pin_main_only"] = *pinMainOnly;
    if (idleProcessingEnabled)
        frame["idle_processing_enabled"] = *idleProcessingEnabled;
    if (processAllAsap)
        frame["process_all_asap"] = *processAllAsap;
    return request(std::move(frame));
}

QCoro::Task<EngineFrame> LibraryRequests::getScanStatus()
{
    return request(action("get_scan_status"));
}

QCoro::Task<EngineFrame> LibraryRequests::sendScanAndMatchLibrary(QString directory)
{
    OrderedJson frame = action("scan_and_match_library");
    frame["directory"] = JsonWriter::utf8(directory);
    frame["wait"] = false;
    return request(std::move(frame), kScanTimeout);
}

QCoro::Task<EngineFrame> LibraryRequests::requestTranscribeClip(QString clipId)
{
    return request(withClip("transcribe_clip", clipId), kTranscribeTimeout);
}

QCoro::Task<EngineFrame> LibraryRequests::requestPreviewClip(QString clipId)
{
    logSent(QStringLiteral("preview_clip"));
    return request(withClip("preview_clip", clipId), kPreviewTimeout);
}

QCoro::Task<EngineFrame> LibraryRequests::requestStopClipPreview()
{
    logSent(QStringLiteral("stop_clip_preview"));
    return request(action("stop_clip_preview"));
}

QCoro::Task<EngineFrame> LibraryRequests::sendCloudFullReanalysisCheck(QStringList clipIds)
{
    if (clipIds.isEmpty())
        throw ArgumentError(QStringLiteral("clipIds"), QStringLiteral("[]"), QStringLiteral(
            "sendCloudFullReanalysisCheck needs at least one clip id — there is no library-wide check, by design."));
    OrderedJson frame = action("cloud_full_reanalysis_check");
    frame["clip_ids"] = jsonStringList(clipIds);
    return request(std::move(frame), kReanalysisCheckTimeout);
}

QCoro::Task<EngineFrame> LibraryRequests::sendCloudFullReanalysis(QStringList clipIds, bool confirm)
{
    if (clipIds.isEmpty())
        throw ArgumentError(QStringLiteral("clipIds"), QStringLiteral("[]"), QStringLiteral(
            "sendCloudFullReanalysis needs at least one clip id — it is explicit and limited to the chosen songs; "
            "an empty list is a caller's error, never a whole-library sweep."));
    OrderedJson frame = action("cloud_full_reanalysis");
    frame["clip_ids"] = jsonStringList(clipIds);
    frame["confirm"] = confirm;
    return request(std::move(frame), confirm ? kReanalysisConfirmedTimeout : kReanalysisAskTimeout);
}

QCoro::Task<EngineFrame> LibraryRequests::sendSetClipTags(QString clipId, QStringList tags)
{
    OrderedJson frame = withClip("set_clip_tags", clipId);
    frame["tags"] = jsonStringList(tags);
    return request(std::move(frame));
}

QCoro::Task<EngineFrame> LibraryRequests::sendSetClipRating(QString clipId, std::optional<qint64> rating)
{
    OrderedJson frame = withClip("set_clip_rating", clipId);
    frame["rating"] = rating ? OrderedJson(*rating) : OrderedJson(nullptr);
    return request(std::move(frame));
}

QCoro::Task<EngineFrame> LibraryRequests::sendSetClipHidden(QString clipId, bool hidden)
{
    OrderedJson frame = withClip("set_clip_hidden", clipId);
    frame["hidden"] = hidden;
    return request(std::move(frame));
}

QCoro::Task<EngineFrame> LibraryRequests::sendSetClipMetadataEdit(QString clipId, OrderedJson edits)
{
    OrderedJson frame = withClip("set_clip_metadata_edit", clipId);
    frame["metadata_edits"] = std::move(edits);
    return request(std::move(frame));
}
