#pragma once

#include "models/mix/segmentref_alternative.h"
#include "models/mix/undo_last_edit_result.h"
#include "services/timeline/segmentref_requests.h"
#include "utils/engine_failure.h"
#include "utils/json_writer.h"

#include <QCoroFwd>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

class WebSocketService;

// Reads and edits of the mix timeline. The mix content read asks for a
// chunked reply. The edits answer when the engine applied them ("completed"); any
// other reply is the edit refused (see `EditRefusalCopy::editFailure`).
class TimelineRequests final {
public:
    static constexpr std::chrono::milliseconds kLongTimeout{120'000};

    using AlternativesQuery = SegmentrefRequests::AlternativesQuery;
    using Swap = SegmentrefRequests::Swap;

    explicit TimelineRequests(WebSocketService& link) : _link(link) {}

    // Whether the link is up now.
    [[nodiscard]] bool isConnected() const;

    // Frames: the replies are routed by their shape; done when sent, else not connected.
    EngineResult<void> sendGetMixContent();
    EngineResult<void> sendGetEngineState();

    // Done on a "success" reply.
    QCoro::Task<EngineResult<void>> sendExtendMixForward(qint64 segments);
    QCoro::Task<EngineResult<void>> sendSetCompsegSelectedVocals(qint64 compsegIndex, QList<qint64> mashIndices);

    QCoro::Task<EngineResult<QList<SegmentrefAlternative>>> sendGetSegmentrefAlternatives(AlternativesQuery query);
    QCoro::Task<EngineResult<void>> sendSwapSegmentref(Swap swap);
    QCoro::Task<EngineResult<void>> sendRejectVocalSegment(QString clipId, qint64 compsegIndex, qint64 segmentIndex);
    QCoro::Task<EngineResult<void>> sendRestoreVocalSegment(QString clipId, qint64 compsegIndex, qint64 segmentIndex);
    // A refusal is read as `UndoCopy::undoLastEditRefusal` words it.
    QCoro::Task<EngineResult<UndoLastEditResult>> requestUndoLastEdit();

private:
    [[nodiscard]] EngineRequest linkRequest() const;

    WebSocketService& _link;
};
