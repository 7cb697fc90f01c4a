#pragma once

#include "services/mix/roll_edit_request.h"

#include <QCoroFwd>

class EngineFrame;

// Where the timeline's edit gestures send their requests (`RollEdits` reads
// the replies).
class RollEditSender {
public:
    virtual ~RollEditSender() = default;

    // Waits for the reply, whatever its `status`, or fails with the link's typed errors.
    virtual QCoro::Task<EngineFrame> request(RollEditRequest request) = 0;
    // Sends without waiting; true when the frame went out.
    virtual bool send(const RollEditRequest& request) = 0;
};
