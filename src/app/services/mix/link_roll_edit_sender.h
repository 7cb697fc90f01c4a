#pragma once

#include "services/mix/roll_edit_sender.h"
#include <QCoroFwd>

class WebSocketService;

// The timeline's edit requests over the engine link; a request that asks for
// one takes the socket's next `gesture_seq`.
class LinkRollEditSender final : public RollEditSender {
public:
    explicit LinkRollEditSender(WebSocketService& link) : _link(link) {}

    QCoro::Task<EngineFrame> request(RollEditRequest request) override;
    bool send(const RollEditRequest& request) override;

private:
    WebSocketService& _link;
};
