#pragma once

#include "models/mix/setlist_export.h"
#include "utils/engine_failure.h"
#include "utils/json_writer.h"

#include <QCoroFwd>
#include <QPointer>
#include <QString>

#include <chrono>
#include <optional>

class EngineFrame;
class QueuedDropsStore;
class WebSocketService;

// The engine's saved mixes, the setlist export, the target tempo and the
// queued drops. Each request answers its decoded value or why there is
// none.
class SavedMixRequests final {
public:
    static constexpr std::chrono::milliseconds kLongTimeout{120'000};

    explicit SavedMixRequests(WebSocketService& link) : _link(link) {}

    // The store `requestGetQueuedDrops` fills; none skips the store.
    void setQueuedDropsStore(QueuedDropsStore* store);

    [[nodiscard]] bool isConnected() const;
    // Starts a new mix as a tracked gesture; false when it was not sent.
    bool requestNewMix(const QString& name);

    // The saved-mix edits. Only a "success" or "ok" reply counts as done; any
    // other is a refusal carrying the sentence for its code (or its message,
    // without a code) when there is one.
    QCoro::Task<EngineResult<void>> requestRenameMix(QString name, QString newName);
    // The duplicate's name ("name"; empty when the engine gave none).
    QCoro::Task<EngineResult<QString>> requestDuplicateMix(QString name);
    QCoro::Task<EngineResult<void>> requestDeleteMix(QString name);
    QCoro::Task<EngineResult<void>> requestLoadMix(QString name);
    // A refusal's detail reads "status: …" and the engine's message.
    QCoro::Task<EngineResult<SetlistExport>> requestExportSetlist();

    // A "success" reply with "queued_drops" replaces the store's content.
    QCoro::Task<EngineResult<void>> requestGetQueuedDrops();

    // The sentence for a refused saved-mix action (`action` as sent,
    // "rename_mix"), none when the screen's fallback should show; logs the
    // refusal under "mixLibrary".
    [[nodiscard]] static std::optional<QString> refusalSentence(const QString& action, const EngineFrame& reply);

private:
    QCoro::Task<EngineResult<EngineFrame>> savedMixAction(QString action, QString name, std::optional<QString> newName,
                                                          std::chrono::milliseconds timeout);

    WebSocketService& _link;
    QPointer<QueuedDropsStore> _queuedDrops;
};
