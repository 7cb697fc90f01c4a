/*
 * Turns roll edit requests into frames, either awaiting the reply or just sending. A gesture
 * number is drawn only for a request that wants one, so the others use none up.
 */
#include "services/mix/link_roll_edit_sender.h"

#include "services/engine_link/web_socket_service.h"

#include <optional>
#include <QCoroTask>
#include <nlohmann/json.hpp>

QCoro::Task<EngineFrame> LinkRollEditSender::request(RollEditRequest request)
{
    const std::optional<int> seq =
        request.withGestureSeq ? std::optional<int>(_link.gestures().nextGestureSeq()) : std::nullopt;
    OrderedJson frame = request.frame(seq);
    // `request` was taken by value, so it outlives the caller's copy while the reply is awaited.
    co_return co_await _link.sendRequest(std::move(frame), request.timeout);
}

bool LinkRollEditSender::send(const RollEditRequest& request)
{
    const std::optional<int> seq =
        request.withGestureSeq ? std::optional<int>(_link.gestures().nextGestureSeq()) : std::nullopt;
    return _link.send(request.frame(seq));
}
