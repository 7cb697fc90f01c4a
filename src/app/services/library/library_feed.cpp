/*
 * Sends library requests over the engine link and feeds the replies into the stores. The request
 * coroutines share one pattern: send, await, report a transport failure, judge the reply, then
 * update the stores that are present. The feed or a store may be destroyed during an await, so
 * both are checked again afterwards. Transcription also receives pushed progress events, through
 * the subscription made in the constructor.
 */
#include "services/library/library_feed.h"
#include "models/library/clip_mix_readiness.h"
#include "models/library/readiness_rollup.h"
#include "utils/engine_excerpt.h"
#include "utils/json_object_reader.h"

#include "services/engine_link/engine_frame.h"
#include "services/engine_link/engine_result_of.h"
#include "services/engine_link/web_socket_service.h"
#include "services/library/library_clips_of.h"
#include "services/library/library_replies.h"
#include "services/library/transcribe_outcome_of.h"
#include "state/library/catalog_processing_store.h"
#include "state/library/library_store.h"
#include "state/library/transcribe_store.h"
#include "state/readiness_store.h"
#include "state/scan_library_store.h"
#include "utils/json_object_reader.h"
#include "utils/json_element_of.h"
#include <simdjson.h>
#include <QCoroTask>

namespace {


// "message" when present, else "error_message", when that is non-empty text.
std::optional<QString> refusalText(const EngineFrame& reply)
{
    // The key is chosen by the presence of "message", not by its content, so an empty "message"
    // gives none without a look at "error_message".
    const char* key = reply.member("message") ? "message" : "error_message";
    std::optional<QString> text = reply.text(key);
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

QString manifestMemberText(const JsonObjectReader& reader, std::string_view key)
{
    const std::optional<simdjson::dom::element> value = reader.field(key);
    // A missing member is shown as null, so the log text keeps the same shape for each reply.
    return value ? EngineExcerpt::of(*value) : QStringLiteral("null");
}

bool isManifestReply(const JsonObjectReader& reader)
{
    const std::optional<QString> status = reader.optionalString("status");
    if (status == QStringLiteral("error") || status == QStringLiteral("refused"))
        return false;
    // These test presence, not value: a reply with live false and four zero counts is still a
    // manifest.
    return reader.optionalBool("live") && reader.optionalInt("pending") && reader.optionalInt("in_progress")
           && reader.optionalInt("done") && reader.optionalInt("failed");
}

// What a reply that is no manifest said, for the log.
QString notAManifest(const JsonObjectReader& reader)
{
    const std::optional<simdjson::dom::element> message = reader.field("message");
    // The "message" slot falls back to "reason" when the message is absent or null.
    return QStringLiteral("{\"status\": ") + manifestMemberText(reader, "status") + QStringLiteral(", \"code\": ")
           + manifestMemberText(reader, "code") + QStringLiteral(", \"message\": ")
           + (message && !message->is_null() ? EngineExcerpt::of(*message) : manifestMemberText(reader, "reason"))
           + QStringLiteral("}");
}

}  // namespace

LibraryFeed::LibraryFeed(WebSocketService& link, Stores stores, QObject* parent)
    : QObject(parent)
    , _requests(link)
    , _stores(std::move(stores))
{
    link.subscriptions().subscribe(QStringLiteral("stt_progress"), this, [this](const EngineFrame& frame) {
        // The store is looked up when an event arrives; without one the event is dropped.
        if (_stores.transcribe)
            _stores.transcribe->handleProgressEvent(sttProgressEventOf(frame.object()));
        return true;
    });
}

QCoro::Task<EngineResult<void>> LibraryFeed::sendGetLibraryWithFeatures()
{
    // Taken before the await and null once the feed has been destroyed. After the await, members
    // must be reached through self, because this may dangle.
    QPointer<LibraryFeed> self(this);
    EngineResult<EngineFrame> reply = co_await replyOf(_requests.sendGetLibraryWithFeatures());
    if (!reply.ok()) {
        if (self && self->_stores.library)
            self->_stores.library->recordLoadFailure(reply.error().detail());
        co_return reply.error();
    }
    // A reply that arrived can still be a refusal, so it is judged apart from transport failures.
    // Either kind is recorded in the library store and also returned to the caller.
    if (!isSuccessReply(*reply)) {
        if (self && self->_stores.library)
            self->_stores.library->recordLoadFailure(QStringLiteral("server returned status ")
                                                     + reply->memberShown("status"));
        co_return refusalOf(*reply);
    }
    // The engine's answer was a success, so the caller gets one even though no store is left to
    // update.
    if (!self)
        co_return {};
    // The store receives none when "clips" is not a list and an empty list when no element
    // decoded, so the two cases stay distinct.
    if (self->_stores.library)
        self->_stores.library->replaceClips(libraryClipsOf(reply->member("clips")), reply->integer("total_in_library"));
    if (self->_stores.readiness) {
        // The readiness rows come from the same "clips" array, read separately from the decoded
        // songs. When it is not an array, the readiness store is left untouched.
        if (const std::optional<simdjson::dom::array> clips = reply->reader().optionalArray("clips"))
            self->_stores.readiness->ingestLibraryReadiness(ClipMixReadiness::fromRows(*clips));
    }
    co_return {};
}

QCoro::Task<EngineResult<void>> LibraryFeed::getReadiness()
{
    QPointer<LibraryFeed> self(this);
    EngineResult<EngineFrame> reply = co_await replyOf(_requests.getReadiness());
    if (!reply.ok())
        co_return reply.error();
    // The rollup is parsed for the store alone, so a malformed reply is reported only while the
    // feed and its readiness store exist.
    if (self && self->_stores.readiness) {
        Expected<ReadinessRollup, FormatError> rollup = ReadinessRollup::fromReply(jsonElementOf(reply->object()));
        if (!rollup)
            co_return EngineFailure(EngineFailure::Code::malformed, QString::fromUtf8(rollup.error().what()));
        self->_stores.readiness->ingestReadinessReply(rollup.value());
    }
    co_return {};
}

QCoro::Task<EngineResult<TranscribeReply>> LibraryFeed::requestTranscribeClip(QString clipId)
{
    QPointer<LibraryFeed> self(this);
    // Marked as started before the request goes out, so that a progress event arriving during the
    // wait follows the start.
    if (_stores.transcribe)
        _stores.transcribe->startTranscribe(clipId);
    EngineResult<EngineFrame> reply = co_await replyOf(_requests.requestTranscribeClip(clipId));
    if (!reply.ok()) {
        if (self && self->_stores.transcribe)
            self->_stores.transcribe->recordError(clipId, QStringLiteral("transport: ") + reply.error().detail());
        co_return reply.error();
    }
    EngineResult<TranscribeReply> answer = LibraryReplies::transcribeReply(*reply);
    // The caller still gets the parsed answer when there is nowhere to record it.
    if (!self || !self->_stores.transcribe)
        co_return answer;
    // A plain reference is enough from here on, as no further await can let the store disappear in
    // between.
    TranscribeStore& store = *self->_stores.transcribe;
    if (!answer.ok()) {
        const std::optional<QString> text = refusalText(*reply);
        // The engine's own text is preferred. Without it, and with no status to quote, the record
        // reads "transcribe_clip returned status=(missing)".
        store.recordError(clipId, text ? *text
                                       : QStringLiteral("transcribe_clip returned status=")
                                            + reply->memberExcerpt("status").value_or(QStringLiteral("(missing)")));
    } else if (answer->kind == TranscribeReply::Kind::computing) {
        // A computing reply carries no result yet, and the store needs the event id to follow the
        // work. Without an id the clip is recorded as an error, while the caller still receives
        // the computing answer.
        if (answer->progressEventId)
            store.recordComputingReply(clipId, *answer->progressEventId);
        else
            store.recordError(clipId, QStringLiteral("engine returned status=computing without progress_event_id"));
    } else {
        // The dereference requires transcribeReply() to fill the outcome for each kind other than
        // computing.
        store.recordSyncCompletion(clipId, *answer->outcome);
    }
    co_return answer;
}

QCoro::Task<EngineResult<void>> LibraryFeed::sendScanAndMatchLibrary(QString directory, QPointer<ScanLibraryStore> scan)
{
    // The scan store comes from the caller as a guarded pointer, and no member of the feed is used
    // after the await, so no self pointer is needed here.
    if (scan)
        scan->startScan();
    EngineResult<EngineFrame> reply = co_await replyOf(_requests.sendScanAndMatchLibrary(directory));
    if (!reply.ok()) {
        if (scan)
            scan->recordError(QStringLiteral("transport: ") + reply.error().detail());
        co_return reply.error();
    }
    const ScanReply answer = ScanReply::fromJson(reply->object());
    // Recorded before the acceptance test, so the store learns of refused scans as well as
    // accepted ones.
    if (scan)
        scan->recordReply(answer);
    if (!answer.accepted())
        co_return refusalOf(*reply);
    co_return {};
}

QCoro::Task<> LibraryFeed::refetchCatalogProcessing(QPointer<CatalogProcessingStore> store)
{
    // When beginRefetch() declines, nothing is sent and endRefetch() is not called.
    if (!store || !store->beginRefetch())
        co_return;
    // Lets the code below detect pushes that arrive during the wait. If the count goes from 4 to
    // 5, the reply may be older than the push and is dropped; if it is still 4, the reply is
    // applied.
    const qint64 pushesBefore = store->pushCount();
    EngineResult<EngineFrame> reply = co_await replyOf(_requests.requestCatalogProcessingState());
    if (!store)
        co_return;
    if (!reply.ok()) {
        store->warnManifestUnavailable(QStringLiteral("get_catalog_processing_state failed"), reply.error().detail());
    } else if (const JsonObjectReader reader = reply->reader(); !isManifestReply(reader)) {
        // A refusal or a reply lacking a manifest member leaves the progress state alone and
        // produces a warning with an excerpt of what was said.
        store->warnManifestUnavailable(QStringLiteral("the host did not answer with a processing manifest"),
                                       notAManifest(reader));
    } else if (store->pushCount() == pushesBefore) {
        store->handleProgressEvent(ProcessingProgress::fromJson(reply->object()));
    }
    // Failed, unusable, outdated and applied replies all meet here, so the refetch begun above is
    // closed on each of those branches.
    store->endRefetch();
}
