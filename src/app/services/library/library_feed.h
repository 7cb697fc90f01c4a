#pragma once

#include "services/engine_link/engine_frame.h"
#include "services/library/library_requests.h"

#include <QCoroFwd>
#include <QObject>
#include <QPointer>
#include <QString>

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
    // the per-song readiness; a refusal or an error is recorded in the
    // library store. Answers the reply; errors go on to the caller.
    QCoro::Task<EngineFrame> sendGetLibraryWithFeatures();
    // The reply goes to the readiness store, whose format error reaches the caller.
    QCoro::Task<EngineFrame> getReadiness();
    // Records the rebuild in the transcription store around the request.
    QCoro::Task<EngineFrame> requestTranscribeClip(QString clipId);
    // Starts a library scan of `directory`, followed by `scan` (the store the
    // onboarding screens installed; null for none): a fresh scanning state
    // before sending, then the reply, or "transport: " and the error, which
    // also goes on to the caller. The progress arrives as pushed events.
    QCoro::Task<EngineFrame> sendScanAndMatchLibrary(QString directory, QPointer<ScanLibraryStore> scan);

private:
    LibraryRequests _requests;
    Stores _stores;
};
