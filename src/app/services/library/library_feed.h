#pragma once

#include "models/clip/transcribe_reply.h"
#include "services/library/library_requests.h"
#include "utils/engine_failure.h"

#include <QCoroFwd>
#include <QObject>
#include <QPointer>
#include <QString>

class CatalogProcessingStore;
class LibraryStore;
class ReadinessStore;
class ScanLibraryStore;
class TranscribeStore;
class WebSocketService;

// The library requests whose replies fill stores, and the lyric progress
// pushes. Each store is optional: an absent one is skipped.
class LibraryFeed final : public QObject {
    Q_OBJECT

public:
    struct Stores {
        QPointer<LibraryStore> library;
        QPointer<ReadinessStore> readiness;
        QPointer<TranscribeStore> transcribe;
    };

    LibraryFeed(WebSocketService& link, Stores stores, QObject* parent = nullptr);

    [[nodiscard]] LibraryRequests& requests() { return _requests; }

    // The resident library: a success replaces the library store's list and
    // the per-song readiness; a refusal or a failure is recorded in the
    // library store and answered.
    QCoro::Task<EngineResult<void>> sendGetLibraryWithFeatures();
    // Any reply goes to the readiness store, whose format error is raised to
    // the caller; a failed request is answered.
    QCoro::Task<EngineResult<void>> getReadiness();
    // Records the rebuild in the transcription store around the request, and
    // answers it as `LibraryReplies::transcribeReply` reads it.
    QCoro::Task<EngineResult<TranscribeReply>> requestTranscribeClip(QString clipId);
    // Starts a library scan of `directory`, followed by `scan` (the store the
    // onboarding screens installed; null for none): a fresh scanning state
    // before sending, then the reply whatever its status, or "transport: "
    // and the failure, which is also answered. A reply that did not take the
    // scan on (`ScanReply::accepted`) is answered as a refusal. The progress
    // arrives as pushed events.
    QCoro::Task<EngineResult<void>> sendScanAndMatchLibrary(QString directory, QPointer<ScanLibraryStore> scan);
    // Asks for the preparation manifest once for `store` (a second call
    // while one waits does nothing). A push that arrives while it waits is
    // newer than the reply, which is then dropped; a reply that is no
    // manifest, or a failed request, is logged once by the store. Never fails.
    QCoro::Task<void> refetchCatalogProcessing(QPointer<CatalogProcessingStore> store);

private:
    LibraryRequests _requests;
    Stores _stores;
};
