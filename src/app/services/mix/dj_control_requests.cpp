/*
 * Sends the DJ controls over the engine link in two styles. Seeks are gestures that report only
 * whether they were sent, while the tempo calls wait for a reply and share `readingOf` to decode
 * it.
 */
#include "services/mix/dj_control_requests.h"

#include "services/engine_link/engine_requests.h"
#include "services/engine_link/engine_result_of.h"
#include "services/engine_link/web_socket_service.h"
#include "utils/json_element_of.h"
#include "utils/json_writer.h"

#include <QCoroTask>
#include <nlohmann/json.hpp>
#include <simdjson.h>

namespace {

// Success means the link took the gesture, not that the engine has carried it out.
EngineResult<void> sentOrNotConnected(bool sent)
{
    if (sent)
        return {};
    return EngineFailure::notConnected();
}

// Takes the request by value so that the coroutine owns it while it waits. A failed reply passes
// its error on, and a successful one that does not decode becomes a malformed-reply failure.
QCoro::Task<EngineResult<TargetBpmReading>> readingOf(QCoro::Task<EngineFrame> request)
{
    const EngineResult<EngineFrame> reply = co_await successOf(std::move(request));
    if (!reply)
        co_return reply.error();
    auto reading = TargetBpmReading::fromJson(jsonElementOf(reply->object()));
    if (!reading)
        co_return malformedReply(reading.error());
    co_return std::move(reading).value();
}

}  // namespace

EngineResult<void> DjControlRequests::seekRelative(double offsetDownbeats)
{
    return sentOrNotConnected(_link.gestures().sendTransportSeekRelative(offsetDownbeats));
}

EngineResult<void> DjControlRequests::seekDownbeat(double downbeat)
{
    return sentOrNotConnected(_link.gestures().sendTransportSeekDownbeat(downbeat));
}

QCoro::Task<EngineResult<TargetBpmReading>> DjControlRequests::getTargetBpm()
{
    OrderedJson frame{{"action", "get_target_bpm"}};
    co_return co_await readingOf(_link.sendRequest(std::move(frame), EngineRequests::kDefaultTimeout));
}

QCoro::Task<EngineResult<TargetBpmReading>> DjControlRequests::setTargetBpm(std::optional<double> bpm)
{
    OrderedJson frame{{"action", "set_target_bpm"}};
    // No tempo is sent as an explicit null rather than by leaving the key out; 128 goes out as
    // "target_bpm": 128.0.
    frame["target_bpm"] = bpm ? OrderedJson(*bpm) : OrderedJson(nullptr);
    co_return co_await readingOf(_link.sendRequest(std::move(frame), EngineRequests::kDefaultTimeout));
}

bool DjControlRequests::isConnected() const
{
    return _link.isConnected();
}
