#pragma once

#include "models/mix/target_bpm_reading.h"
#include "services/engine_link/engine_frame.h"

#include <QCoroFwd>
#include <QPointer>
#include <QString>

#include <chrono>
#include <optional>

class QueuedDropsStore;
class WebSocketService;
struct FailureSlot;

// The engine's saved mixes, the setlist export, the target tempo and the
// queued drops. The raw requests answer the reply whatever its status and
// fail with the link's errors; the tempo requests never throw for a failed
// request and leave it in the caller's slot instead.
class SavedMixRequests final {
public:
    static constexpr std::chrono::milliseconds kLongTimeout{120'000};

    explicit SavedMixRequests(WebSocketService& link) : _link(link) {}

    // The store `requestGetQueuedDrops` fills; none skips the store.
    void setQueuedDropsStore(QueuedDropsStore* store);

    QCoro::Task<EngineFrame> requestListMixes();
    QCoro::Task<EngineFrame> requestDuplicateMix(QString name);
    QCoro::Task<EngineFrame> requestDeleteMix(QString name);
    QCoro::Task<EngineFrame> requestRenameMix(QString name, QString newName);
    QCoro::Task<EngineFrame> requestLoadMix(QString name);
    QCoro::Task<EngineFrame> requestExportSetlist();

    // `failure` (may be null) must outlive the request.
    QCoro::Task<std::optional<TargetBpmReading>> getTargetBpm(FailureSlot* failure);
    // None asks for the automatic tempo.
    QCoro::Task<std::optional<TargetBpmReading>> setTargetBpm(std::optional<double> bpm, FailureSlot* failure);

    // A "success" reply with "queued_drops" replaces the store's content.
    QCoro::Task<EngineFrame> requestGetQueuedDrops();

private:
    WebSocketService& _link;
    QPointer<QueuedDropsStore> _queuedDrops;
};
