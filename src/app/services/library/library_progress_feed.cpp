/*
 * Routes three kinds of pushed frame to the stores they concern. The constructor subscribes one
 * handler to each event; a handler decodes the frame and passes the result on if the store is
 * still there. The followed scan store can change at run time, so it is kept apart from the fixed
 * stores, with one connection that reports its destruction. Scan and processing stages can also
 * announce a changed catalog, whether or not a store is present to take the progress.
 */
#include "services/library/library_progress_feed.h"

#include "models/library/readiness_snapshot.h"
#include "services/engine_link/web_socket_service.h"
#include "state/library/catalog_processing_store.h"
#include "state/readiness_store.h"
#include "state/scan_library_store.h"

#include <QStringList>
#include <simdjson.h>

LibraryProgressFeed::LibraryProgressFeed(WebSocketService& link, Stores stores, QObject* parent)
    : QObject(parent)
    , _link(link)
    , _stores(std::move(stores))
{
    EngineSubscriptions& subscriptions = link.subscriptions();
    const auto subscribe = [&](const char* event, void (LibraryProgressFeed::*apply)(const EngineFrame&)) {
        subscriptions.subscribe(QString::fromLatin1(event), this, [this, apply](const EngineFrame& frame) {
            (this->*apply)(frame);
            return true;
        });
    };
    subscribe("scan_progress", &LibraryProgressFeed::applyScanProgress);
    subscribe("processing_progress", &LibraryProgressFeed::applyProcessingProgress);
    subscribe("readiness_snapshot", &LibraryProgressFeed::applyReadinessSnapshot);
}

void LibraryProgressFeed::followScan(ScanLibraryStore& store)
{
    // Following the same store again must not add a second connection or emit a change that did
    // not happen.
    if (_followedScan == &store)
        return;
    _followedScan = &store;
    // A store that goes away stops being followed.
    disconnect(_followedScanGone);
    // Qt clears every QPointer to an object before it emits `destroyed`, so listeners that call
    // `followedScan()` from this signal already get null.
    _followedScanGone = connect(&store, &QObject::destroyed, this, [this] { emit followedScanChanged(); });
    emit followedScanChanged();
}

ScanLibraryStore* LibraryProgressFeed::followedScan() const
{
    return _followedScan;
}

void LibraryProgressFeed::stopFollowingScan(const ScanLibraryStore& store)
{
    if (_followedScan != &store)
        return;
    // Cleared before the signal, so that a listener asking for `followedScan()` sees null.
    _followedScan = nullptr;
    disconnect(_followedScanGone);
    emit followedScanChanged();
}

void LibraryProgressFeed::applyScanProgress(const EngineFrame& frame)
{
    // Only the store update depends on a followed scan; the stage is handled below in either case.
    if (_followedScan) {
        if (const std::optional<ScanProgressEvent> event = ScanProgressEvent::fromJson(frame.object()))
            _followedScan->handleProgressEvent(*event);
    }
    const std::optional<QString> stage = frame.text("stage");
    if (stage == QStringLiteral("completed") || stage == QStringLiteral("error"))
        _link.sendGetEngineCapabilities();
    // "completed" is also in this list, so it both asks for the capabilities and announces the
    // change. "error" does only the former, "analyze_completed" only the latter.
    static const QStringList kCatalogStages{QStringLiteral("analyze_completed"), QStringLiteral("localize_completed"),
                                            QStringLiteral("backfill_completed"), QStringLiteral("completed")};
    if (stage && kCatalogStages.contains(*stage))
        emit libraryCatalogChanged();
}

void LibraryProgressFeed::applyProcessingProgress(const EngineFrame& frame)
{
    if (_stores.catalogProcessing)
        _stores.catalogProcessing->handleProgressEvent(ProcessingProgress::fromJson(frame.object()));
    if (frame.text("stage") == QStringLiteral("completed"))
        emit libraryCatalogChanged();
}

void LibraryProgressFeed::applyReadinessSnapshot(const EngineFrame& frame)
{
    if (_stores.catalogProcessing)
        _stores.catalogProcessing->handleReadinessSnapshot(ProcessingManifest::fromJson(frame.object()));
    const std::optional<EngineFrame> readiness = frame.memberFrame("readiness");
    if (!readiness || !_stores.readiness)
        return;
    // The catalog store has already taken the manifest by now, so a format error here stops only
    // the readiness update.
    Expected<ReadinessSnapshot, FormatError> snapshot = ReadinessSnapshot::fromJson(readiness->object());
    if (!snapshot)
        throw snapshot.error();
    _stores.readiness->ingestRollupSnapshot(snapshot.value());
}
