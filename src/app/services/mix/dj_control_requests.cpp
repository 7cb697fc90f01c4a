#include "services/mix/dj_control_requests.h"

#include "services/engine_link/web_socket_service.h"
#include "utils/json_element_of.h"

#include <nlohmann/json.hpp>

bool DjControlRequests::seekRelative(double offsetDownbeats)
{
    return _link.gestures().sendTransportSeekRelative(offsetDownbeats);
}

bool DjControlRequests::seekDownbeat(double downbeat)
{
    return _link.gestures().sendTransportSeekDownbeat(downbeat);
}

bool DjControlRequests::isConnected() const
{
    return _link.isConnected();
}

QCoro::Task<std::optional<TargetBpmReading>> DjControlRequests::getTargetBpm(std::shared_ptr<FailureSlot> slot)
{
    OrderedJson frame{{"action", "get_target_bpm"}};
    co_return co_await readTarget(std::move(frame), std::move(slot));
}

QCoro::Task<std::optional<TargetBpmReading>> DjControlRequests::setTargetBpm(std::optional<double> target,
                                                                             std::shared_ptr<FailureSlot> slot)
{
    OrderedJson frame{{"action", "set_target_bpm"}};
    if (target)
        frame["target_bpm"] = *target;
    else
        frame["target_bpm"] = nullptr;
    co_return co_await readTarget(std::move(frame), std::move(slot));
}

QCoro::Task<std::optional<TargetBpmReading>> DjControlRequests::readTarget(OrderedJson frame,
                                                                           std::shared_ptr<FailureSlot> slot)
{
    try {
        const EngineFrame reply = co_await _link.sendRequest(std::move(frame));
        if (reply.text("status") != QStringLiteral("success"))
            co_return std::nullopt;
        co_return TargetBpmReading::fromResponse(jsonElementOf(reply.object()));
    } catch (...) {
        if (slot)
            slot->error = std::current_exception();
    }
    co_return std::nullopt;
}

QCoro::Task<EngineFrame> DjControlRequests::requestUndoLastEdit()
{
    OrderedJson frame{{"action", "undo_last_edit"}};
    co_return co_await _link.sendRequest(std::move(frame), kUndoTimeout);
}
