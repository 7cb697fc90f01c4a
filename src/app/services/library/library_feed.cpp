#include "services/library/library_feed.h"
#include "models/library/clip_mix_readiness.h"
#include "models/library/readiness_rollup.h"
#include "utils/json_object_reader.h"

#include "services/engine_link/web_socket_service.h"
#include "state/library/library_store.h"
#include "state/library/transcribe_store.h"
#include "state/readiness_store.h"
#include "state/scan_library_store.h"
#include "utils/engine_error.h"
#include "utils/exception_text.h"
#include "utils/json_element_of.h"
#include <simdjson.h>
#include <QCoroTask>

namespace {

const QString kSuccess = QStringLiteral("success");

// "message" when present, else "error_message", when that is non-empty text.
std::optional<QString> refusalText(const EngineFrame& reply)
{
    const char* key = reply.member("message") ? "message" : "error_message";
    std::optional<QString> text = reply.text(key);
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

}  // namespace

LibraryFeed::LibraryFeed(WebSocketService& link, Stores stores, QObject* parent)
    : QObject(parent)
    , _requests(link)
    , _stores(std::move(stores))
{
    link.subscriptions().subscribe(QStringLiteral("stt_progress"), this, [this](const EngineFrame& frame) {
        if (_stores.transcribe)
            _stores.transcribe->handleProgressEvent(frame.object());
        return true;
    });
}

QCoro::Task<EngineFrame> LibraryFeed::sendGetLibraryWithFeatures()
{
    QPointer<LibraryFeed> self(this);
    std::optional<EngineFrame> reply;
    try {
        QCoro::Task<EngineFrame> request = _requests.sendGetLibraryWithFeatures();
        reply.emplace(co_await std::move(request));
    } catch (const EngineError& error) {
        if (self && self->_stores.library)
            self->_stores.library->recordLoadFailure(error.text());
        throw;
    }
    if (!self)
        co_return *reply;
    if (reply->text("status") != kSuccess) {
        if (self->_stores.library)
            self->_stores.library->recordLoadFailure(QStringLiteral("server returned status ")
                                                     + reply->memberText("status").value_or(QStringLiteral("null")));
        co_return *reply;
    }
    if (self->_stores.library)
        self->_stores.library->replaceFromWire(reply->member("clips"), reply->integer("total_in_library"));
    if (self->_stores.readiness) {
        if (const std::optional<simdjson::dom::array> clips = reply->reader().optionalArray("clips"))
            self->_stores.readiness->ingestLibraryReadiness(ClipMixReadiness::fromRows(*clips));
    }
    co_return *reply;
}

QCoro::Task<EngineFrame> LibraryFeed::getReadiness()
{
    QPointer<LibraryFeed> self(this);
    QCoro::Task<EngineFrame> request = _requests.getReadiness();
    const EngineFrame reply = co_await std::move(request);
    if (self && self->_stores.readiness) {
        Expected<ReadinessRollup, FormatError> rollup = ReadinessRollup::fromReply(jsonElementOf(reply.object()));
        if (!rollup)
            throw rollup.error();
        self->_stores.readiness->ingestReadinessReply(rollup.value());
    }
    co_return reply;
}

QCoro::Task<EngineFrame> LibraryFeed::requestTranscribeClip(QString clipId)
{
    QPointer<LibraryFeed> self(this);
    if (_stores.transcribe)
        _stores.transcribe->startTranscribe(clipId);
    std::optional<EngineFrame> reply;
    try {
        QCoro::Task<EngineFrame> request = _requests.requestTranscribeClip(clipId);
        reply.emplace(co_await std::move(request));
    } catch (...) {
        if (self && self->_stores.transcribe)
            self->_stores.transcribe->recordError(clipId, QStringLiteral("transport: ") + exceptionText(std::current_exception()));
        throw;
    }
    if (!self || !self->_stores.transcribe)
        co_return *reply;
    TranscribeStore& store = *self->_stores.transcribe;
    const std::optional<QString> status = reply->text("status");
    if (status == QStringLiteral("computing")) {
        if (const std::optional<QString> progressId = reply->text("progress_event_id"))
            store.recordComputingReply(clipId, *progressId);
        else
            store.recordError(clipId, QStringLiteral("engine returned status=computing without progress_event_id"));
    } else if (status == kSuccess) {
        store.recordSyncCompletion(clipId, reply->object());
    } else {
        const std::optional<QString> text = refusalText(*reply);
        store.recordError(clipId, text ? *text
                                       : QStringLiteral("transcribe_clip returned status=")
                                            + reply->memberText("status").value_or(QStringLiteral("(missing)")));
    }
    co_return *reply;
}

QCoro::Task<EngineFrame> LibraryFeed::sendScanAndMatchLibrary(QString directory, QPointer<ScanLibraryStore> scan)
{
    if (scan)
        scan->startScan();
    std::optional<EngineFrame> reply;
    try {
        QCoro::Task<EngineFrame> request = _requests.sendScanAndMatchLibrary(directory);
        reply.emplace(co_await std::move(request));
    } catch (...) {
        if (scan)
            scan->recordError(QStringLiteral("transport: ") + exceptionText(std::current_exception()));
        throw;
    }
    if (scan)
        scan->recordReply(*reply);
    co_return *reply;
}
