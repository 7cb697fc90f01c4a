#pragma once

#include "models/mix/affordance_status.h"
#include "models/mix/undo_last_edit_result.h"
#include "models/mix/vocal_advance.h"
#include "services/mix/roll_edit_request.h"
#include "utils/engine_failure.h"

#include <QCoroFwd>

class RollEditSender;

// The timeline's edit gestures as requests with typed answers, sent through
// a `RollEditSender`; without one every request fails as not connected. A
// refused edit is read by `EditRefusalCopy::editFailure`: it keeps its edit
// code, and an ignored edit its status.
class RollEdits final {
public:
    explicit RollEdits(RollEditSender* sender) : _sender(sender) {}

    // An extend or a dismiss: done on "completed" or "success".
    QCoro::Task<EngineResult<void>> editVocal(RollEditRequest request);
    // Done on "completed", which may say there was no other vocal.
    QCoro::Task<EngineResult<VocalAdvance>> advance(RollEditRequest request);
    QCoro::Task<EngineResult<UndoLastEditResult>> undoLastEdit();
    // Done when the engine bound the switch or took it as a suggestion.
    QCoro::Task<EngineResult<AffordanceStatus>> switchToSecondaryMain(qint64 compsegIndex, qint64 originalIndex);
    // Asks for the mix content again without waiting; true when the frame went out.
    bool requestMixContent();

private:
    RollEditSender* _sender;
};
