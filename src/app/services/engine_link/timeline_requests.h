#pragma once

#include "services/engine_link/engine_frame.h"
#include "utils/json_writer.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class RegenerateStore;
class WebSocketService;

// Reads and edits of the mix timeline. The two large reads ask for chunked
// replies; the edits answer the raw reply and fail with the link's errors.
// The section regeneration requests also drive the regeneration store.
class TimelineRequests final {
public:
    static constexpr std::chrono::milliseconds kLongTimeout{120'000};
    static constexpr std::chrono::milliseconds kAlternativesTimeout{30'000};
    static constexpr int kDefaultTopN = 10;

    // The regeneration store in use at the time of a request: the mix page's
    // while it lives, else the application-wide one; null skips the store.
    using RegenerateStoreSource = std::function<RegenerateStore*()>;

    struct AlternativesQuery {
        qint64 compsegIndex = 0;
        QString segmentrefKind;
        std::optional<qint64> segmentrefIndex;
        std::optional<QString> segrefId;
        int topN = kDefaultTopN;
    };

    struct Swap {
        qint64 compsegIndex = 0;
        QString segmentrefKind;
        QString newClipId;
        std::optional<QString> segrefId;
        std::optional<bool> newUseAlternate;
        std::optional<QString> newAlignment;
        std::optional<qint64> currentSegmentrefIndex;
        std::optional<qint64> newSegmentIndex;
    };

    explicit TimelineRequests(WebSocketService& link) : _link(link) {}

    void setRegenerateStoreSource(RegenerateStoreSource source) { _regenerateStore = std::move(source); }

    QCoro::Task<EngineFrame> sendGetMixOverview();
    // Frames: the replies are routed by their shape; true when sent.
    bool sendGetMixContent();
    bool sendGetEngineState();

    QCoro::Task<EngineFrame> sendExtendMixForward(qint64 segments);
    QCoro::Task<EngineFrame> sendSetCompsegSelectedVocals(qint64 compsegIndex, QList<qint64> mashIndices);
    QCoro::Task<EngineFrame> sendGetSegmentrefAlternatives(AlternativesQuery query);
    QCoro::Task<EngineFrame> sendSwapSegmentref(Swap swap);
    QCoro::Task<EngineFrame> sendRejectVocalSegment(QString clipId, qint64 compsegIndex, qint64 segmentIndex);
    QCoro::Task<EngineFrame> sendAdvanceMashupVocal(QString lane, std::optional<QString> segrefId,
                                                    std::optional<qint64> compsegIndex = std::nullopt);
    QCoro::Task<EngineFrame> requestUndoLastEdit();

    QCoro::Task<EngineFrame> requestRegenerateCompseg(qint64 compsegIndex);
    QCoro::Task<EngineFrame> requestKeepOriginalCompseg(QString progressEventId);
    QCoro::Task<EngineFrame> requestApplyCompsegAlternative(QString progressEventId, qint64 rngSeed);

private:
    [[nodiscard]] QPointer<RegenerateStore> regenerateStore() const;
    // A failed request resets the regeneration store and reaches the caller.
    QCoro::Task<EngineFrame> sendResettingOnFailure(OrderedJson frame, std::chrono::milliseconds timeout,
                                                    QPointer<RegenerateStore> store);

    WebSocketService& _link;
    RegenerateStoreSource _regenerateStore;
};
