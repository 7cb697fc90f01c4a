#pragma once

#include "services/engine_link/engine_frame.h"
#include "utils/json_writer.h"

#include <QCoroFwd>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

class WebSocketService;

// Reads and edits of the mix timeline. The two large reads ask for chunked
// replies; the edits answer the raw reply and fail with the link's errors.
class TimelineRequests final {
public:
    static constexpr std::chrono::milliseconds kLongTimeout{120'000};
    static constexpr std::chrono::milliseconds kAlternativesTimeout{30'000};
    static constexpr int kDefaultTopN = 10;

    struct AlternativesQuery {
        qint64 compsegIndex = 0;
        QString segmentrefKind;
        std::optional<qint64> segmentrefIndex{};
        std::optional<QString> segrefId{};
        int topN = kDefaultTopN;
    };

    struct Swap {
        qint64 compsegIndex = 0;
        QString segmentrefKind;
        QString newClipId;
        std::optional<QString> segrefId{};
        std::optional<bool> newUseAlternate{};
        std::optional<QString> newAlignment{};
        std::optional<qint64> currentSegmentrefIndex{};
        std::optional<qint64> newSegmentIndex{};
    };

    explicit TimelineRequests(WebSocketService& link) : _link(link) {}

    QCoro::Task<EngineFrame> sendGetMixOverview();
    // Frames: the replies are routed by their shape; true when sent.
    bool sendGetMixContent();
    bool sendGetEngineState();

    QCoro::Task<EngineFrame> sendExtendMixForward(qint64 segments);
    QCoro::Task<EngineFrame> sendSetCompsegSelectedVocals(qint64 compsegIndex, QList<qint64> mashIndices);
    QCoro::Task<EngineFrame> sendGetSegmentrefAlternatives(AlternativesQuery query);
    QCoro::Task<EngineFrame> sendSwapSegmentref(Swap swap);
    QCoro::Task<EngineFrame> sendRejectVocalSegment(QString clipId, qint64 compsegIndex, qint64 segmentIndex);
    QCoro::Task<EngineFrame> sendRestoreVocalSegment(QString clipId, qint64 compsegIndex, qint64 segmentIndex);
    QCoro::Task<EngineFrame> requestUndoLastEdit();

private:
    WebSocketService& _link;
};
