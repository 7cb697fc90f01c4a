#pragma once

#include "models/mix/affordance_status.h"
#include "models/mix/segmentref_alternative.h"
#include "services/engine_link/engine_request.h"
#include "utils/engine_failure.h"
#include "utils/json_writer.h"

#include <QCoroFwd>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class RegenerateStore;
class WebSocketService;

// The requests with which the host edits one object of the live mix from the
// inspector: switch a part's main song, regenerate a part and settle on one
// of its versions, and steer one vocal run. An edit is done when the engine
// answers "completed" or "success"; any other reply is the edit refused (see
// `EditRefusalCopy::editFailure`; an ignored edit keeps its status). The
// three regeneration requests keep the given `RegenerateStore` in step with
// the engine.
class MixEditRequests final {
public:
    using FrameSender = std::function<bool(const OrderedJson& frame)>;
    using GestureSeq = std::function<int()>;

    static constexpr std::chrono::milliseconds kShortTimeout{10'000};
    static constexpr std::chrono::milliseconds kLongTimeout{120'000};
    static constexpr int kAlternativesTopN = 20;

    // A vocal run as the rect edits name it.
    struct VocalRect {
        QString lane;
        double startDownbeat = 0;
        double endDownbeat = 0;
        QString clipId;
    };

    // An alternative vocal to swap in.
    struct VocalSwap {
        qint64 compsegIndex = 0;
        QString newClipId;
        std::optional<QString> segrefId;
        std::optional<bool> newUseAlternate;
        std::optional<QString> newAlignment;
        std::optional<qint64> newSegmentIndex;
    };

    MixEditRequests(EngineRequest request, FrameSender send, GestureSeq nextGestureSeq);
    // Over the engine link itself.
    static MixEditRequests overLink(WebSocketService& link);

    // Asks for the engine state without waiting: done when the frame went out.
    EngineResult<void> sendGetEngineState();

    // Done when the engine bound the switch or took it as a suggestion.
    QCoro::Task<EngineResult<AffordanceStatus>> requestSwitchToSecondaryMain(qint64 compsegIndex, qint64 secondaryIndex);
    // Done when the engine started computing ("computing").
    QCoro::Task<EngineResult<void>> requestRegenerateCompseg(RegenerateStore* store, qint64 compsegIndex);
    QCoro::Task<EngineResult<void>> requestApplyCompsegAlternative(RegenerateStore* store, QString progressEventId,
                                                                   qint64 rngSeed);
    QCoro::Task<EngineResult<void>> requestKeepOriginalCompseg(RegenerateStore* store, QString progressEventId);
    // Names the part only when asked to: a run without a reference is found by its part.
    QCoro::Task<EngineResult<void>> sendAdvanceMashupVocal(QString lane, std::optional<QString> segrefId,
                                                           std::optional<qint64> compsegIndex = std::nullopt);
    QCoro::Task<EngineResult<void>> requestDismissVocalRect(VocalRect rect);
    QCoro::Task<EngineResult<void>> requestExtendVocalRect(VocalRect rect);
    // The list of a "completed" reply.
    QCoro::Task<EngineResult<QList<SegmentrefAlternative>>> sendGetSegmentrefAlternatives(qint64 compsegIndex,
                                                                                        std::optional<QString> segrefId);
    // True when the engine answered "completed" (the swap is in place), false
    // when it only accepted it ("success").
    QCoro::Task<EngineResult<bool>> sendSwapSegmentref(VocalSwap swap);
    QCoro::Task<EngineResult<void>> sendRestoreVocalSegment(qint64 compsegIndex, QString clipId, qint64 segmentIndex);

private:
    // Sends as `send` does, for the requests built elsewhere.
    [[nodiscard]] EngineRequest loggedRequest();
    [[nodiscard]] OrderedJson rectFrame(const char* action, const VocalRect& rect);
    QCoro::Task<EngineFrame> send(OrderedJson frame, std::chrono::milliseconds timeout);
    QCoro::Task<EngineResult<void>> sendEdit(OrderedJson frame, std::chrono::milliseconds timeout);
    // The reply, whatever its status; a failure first resets the regeneration.
    QCoro::Task<EngineResult<EngineFrame>> sendResettingOnFailure(QPointer<RegenerateStore> store, OrderedJson frame,
                                                                  std::chrono::milliseconds timeout);

    EngineRequest _request;
    FrameSender _send;
    GestureSeq _nextGestureSeq;
};
