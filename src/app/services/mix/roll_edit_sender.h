#pragma once

#include "services/engine_link/engine_frame.h"
#include "services/mix/roll_edit_request.h"

#include <QCoroFwd>

// Where the timeline's edit gestures send their requests.
class RollEditSender {
public:
    virtual ~RollEditSender() = default;

    // Waits for the reply, whatever its `status`, or fails with the link's typed errors.
    virtual QCoro::Task<EngineFrame> request(RollEditRequest request) = 0;
    // Sends without waiting; true when the frame went out.
    virtual bool send(const RollEditRequest& request) = 0;
};
