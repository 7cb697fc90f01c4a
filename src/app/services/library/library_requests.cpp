/*
 * Builds the JSON frame for each library action, sends it over the link with a timeout that suits
 * the work, and decodes the reply. All sends pass through `request`. Public calls mostly wrap it
 * in `decoded`, which pairs it with a reader from `LibraryReplies` or a model's own `fromJson`,
 * and curation writes share one reader through `curationWrite`. The private calls return the raw
 * frame, because the feed must see it to fill its stores. The object holds only a reference to the
 * link, which must outlive it.
 */
#include "services/library/library_requests.h"

#include "services/app_log/action_telemetry.h"
#include "services/engine_link/engine_result_of.h"
#include "services/engine_link/web_socket_service.h"
#include "services/library/library_replies.h"
#include "utils/argument_error.h"
#include "utils/json_string_list.h"
#include <QCoroTask>
#include <simdjson.h>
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

// Awaits `request` and reads its reply with `read`.
template <typename T, typename Read>
QCoro::Task<EngineResult<T>> decoded(QCoro::Task<EngineFrame> request, Read read)
{
    // `replyOf` turns a failed request into a value, so `read` runs only on a frame that arrived.
    // The frame stays in this coroutine while `read` uses it, and what `read` returns is converted
    // to the result type.
    EngineResult<EngineFrame> reply = co_await replyOf(std::move(request));
    if (!reply.ok())
        co_return reply.error();
    co_return read(*reply);
}

}  // namespace

QCoro::Task<EngineFrame> LibraryRequests::request(OrderedJson frame, std::chrono::milliseconds timeout)
{
    // Callers that name no timeout get the default of 10 seconds; longer work must pass its own.
    return _link.sendRequest(std::move(frame), timeout);
}

QCoro::Task<EngineFrame> LibraryRequests::sendGetLibraryWithFeatures()
{
    OrderedJson frame = action("get_library_with_features");
    // At most 60 songs are asked for, and the frame states that a chunked reply is accepted.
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

QCoro::Task<EngineResult<ScanStatusReply>> LibraryRequests::getScanStatus()
{
    return decoded<ScanStatusReply>(request(action("get_scan_status")),
                                    [](const EngineFrame& reply) { return ScanStatusReply::fromJson(reply.object()); });
}

QCoro::Task<EngineResult<CapabilitiesResume>> LibraryRequests::probeLibraryResume()
{
    return decoded<CapabilitiesResume>(request(action("get_engine_capabilities")),
                                       [](const EngineFrame& reply) { return CapabilitiesResume::fromJson(reply.object()); });
}

QCoro::Task<EngineResult<StopProcessingReply>> LibraryRequests::sendStopCatalogProcessing()
{
    return decoded<StopProcessingReply>(request(action("stop_catalog_processing")), LibraryReplies::stopProcessingReply);
}

QCoro::Task<EngineResult<ProcessNowStarted>> LibraryRequests::sendProcessNow(std::optional<QString> clipId)
{
    OrderedJson frame = action("process_now");
    // Without a clip the key is left out altogether, not sent as null. The timeout follows the
    // same choice: 600 seconds for a named clip, 120 without one.
    if (clipId)
        frame["clip_id"] = JsonWriter::utf8(*clipId);
    return decoded<ProcessNowStarted>(request(std::move(frame), clipId ? kProcessNowClipTimeout : kProcessNowTimeout),
                                      LibraryReplies::processNowStarted);
}

QCoro::Task<EngineResult<ProcessingPosture>> LibraryRequests::getProcessingPosture()
{
    return decoded<ProcessingPosture>(request(action("get_processing_posture")), LibraryReplies::processingPosture);
}

QCoro::Task<EngineResult<void>> LibraryRequests::setProcessingPosture(std::optional<bool> pinMainOnly,
                                                               std::optional<bool> idleProcessingEnabled,
                                                               std::optional<bool> processAllAsap)
{
    OrderedJson frame = action("set_processing_posture");
    // An empty flag differs from false: (true, none, false) sends "pin_main_only" true and
    // "process_all_asap" false, and leaves out "idle_processing_enabled". With no flag given, the
    // bare action is still sent.
    if (pinMainOnly)
        frame["pin_main_only"] = *pinMainOnly;
    if (idleProcessingEnabled)
        frame["idle_processing_enabled"] = *idleProcessingEnabled;
    if (processAllAsap)
        frame["process_all_asap"] = *processAllAsap;
    return decoded<void>(request(std::move(frame)), LibraryReplies::postureWritten);
}

QCoro::Task<EngineFrame> LibraryRequests::sendScanAndMatchLibrary(QString directory)
{
    OrderedJson frame = action("scan_and_match_library");
    frame["directory"] = JsonWriter::utf8(directory);
    // The engine is asked not to hold its reply until the scan ends, so the 30 second timeout
    // covers the reply and not the scan.
    frame["wait"] = false;
    return request(std::move(frame), kScanTimeout);
}

QCoro::Task<EngineFrame> LibraryRequests::requestTranscribeClip(QString clipId)
{
    return request(withClip("transcribe_clip", clipId), kTranscribeTimeout);
}

QCoro::Task<EngineResult<ClipPreviewStarted>> LibraryRequests::requestPreviewClip(QString clipId)
{
    // Logged before the request is sent, so the log holds the attempt even if it fails.
    logActionSend(QStringLiteral("preview_clip"), true);
    return decoded<ClipPreviewStarted>(request(withClip("preview_clip", clipId), kPreviewTimeout),
                                       LibraryReplies::clipPreviewStarted);
}

QCoro::Task<EngineResult<void>> LibraryRequests::requestStopClipPreview()
{
    logActionSend(QStringLiteral("stop_clip_preview"), true);
    // No value is read from this reply, so there is no reader for it.
    return doneOf(request(action("stop_clip_preview")));
}

QCoro::Task<EngineResult<QList<CloudReanalysisRow>>> LibraryRequests::sendCloudFullReanalysisCheck(QStringList clipIds)
{
    // This is an ordinary function that returns a task, not a coroutine, so the exception reaches
    // the caller at the call itself. With `co_await` or `co_return` in this body it would be kept
    // in the task instead.
    if (clipIds.isEmpty())
        throw ArgumentError(QStringLiteral("clipIds"), QStringLiteral("[]"), QStringLiteral(
            "sendCloudFullReanalysisCheck needs at least one clip id — there is no library-wide check, by design."));
    OrderedJson frame = action("cloud_full_reanalysis_check");
    frame["clip_ids"] = jsonStringList(clipIds);
    return decoded<QList<CloudReanalysisRow>>(request(std::move(frame), kReanalysisCheckTimeout),
                                              LibraryReplies::cloudReanalysisRows);
}

QCoro::Task<EngineResult<QList<CloudReanalysisRow>>> LibraryRequests::sendCloudFullReanalysis(QStringList clipIds, bool confirm)
{
    // Checked before the frame is built, so an empty list never reaches the engine, whatever
    // `confirm` says.
    if (clipIds.isEmpty())
        throw ArgumentError(QStringLiteral("clipIds"), QStringLiteral("[]"), QStringLiteral(
            "sendCloudFullReanalysis needs at least one clip id — it is explicit and limited to the chosen songs; "
            "an empty list is a caller's error, never a whole-library sweep."));
    OrderedJson frame = action("cloud_full_reanalysis");
    frame["clip_ids"] = jsonStringList(clipIds);
    // The flag is sent in both cases and also picks the timeout: 60 seconds when false, 600 when
    // true.
    frame["confirm"] = confirm;
    return decoded<QList<CloudReanalysisRow>>(
        request(std::move(frame), confirm ? kReanalysisConfirmedTimeout : kReanalysisAskTimeout),
        LibraryReplies::cloudReanalysisRows);
}

QCoro::Task<EngineResult<void>> LibraryRequests::curationWrite(OrderedJson frame)
{
    // The shared end of the four clip edits below, so that their refusals are worded alike. They
    // use the default timeout.
    return decoded<void>(request(std::move(frame)), LibraryReplies::curationWritten);
}

QCoro::Task<EngineResult<void>> LibraryRequests::sendSetClipTags(QString clipId, QStringList tags)
{
    OrderedJson frame = withClip("set_clip_tags", clipId);
    frame["tags"] = jsonStringList(tags);
    return curationWrite(std::move(frame));
}

QCoro::Task<EngineResult<void>> LibraryRequests::sendSetClipRating(QString clipId, std::optional<qint64> rating)
{
    OrderedJson frame = withClip("set_clip_rating", clipId);
    // Clearing sends an explicit null, so the key is present either way: 4 sends 4, none sends
    // null. Zero is sent as a rating and does not clear.
    frame["rating"] = rating ? OrderedJson(*rating) : OrderedJson(nullptr);
    return curationWrite(std::move(frame));
}

QCoro::Task<EngineResult<void>> LibraryRequests::sendSetClipHidden(QString clipId, bool hidden)
{
    // `LibraryQueries::hide` sends the same action with true, but does not read the reply through
    // `curationWritten`, so the sentence of a refusal can differ.
    OrderedJson frame = withClip("set_clip_hidden", clipId);
    frame["hidden"] = hidden;
    return curationWrite(std::move(frame));
}

QCoro::Task<EngineResult<void>> LibraryRequests::sendSetClipMetadataEdit(QString clipId, OrderedJson edits)
{
    OrderedJson frame = withClip("set_clip_metadata_edit", clipId);
    // The edits go in as the caller built them; their keys and values are not checked here.
    frame["metadata_edits"] = std::move(edits);
    return curationWrite(std::move(frame));
}
