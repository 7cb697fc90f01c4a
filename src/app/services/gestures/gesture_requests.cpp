#include "services/gestures/gesture_requests.h"

#include "platform/clock.h"
#include "services/engine_link/web_socket_service.h"
#include "utils/json_writer.h"

#include <exception>
#include <stdexcept>
#include <simdjson.h>
#include <QCoroTask>
#include <nlohmann/json.hpp>

namespace {

// The status shows at least `minSurplus` segments ready ahead of the playhead.
bool mixReady(const std::optional<EngineFrame>& status, int minSurplus)
{
    if (!status || status->text("status") != QStringLiteral("success"))
        return false;
    const std::optional<EngineFrame> generation = status->memberFrame("generation");
    if (!generation)
        return false;
    const std::optional<simdjson::dom::element> surplus = generation->member("surplus");
    return surplus && surplus->is_number() && surplus->get_double().value() >= minSurplus;
}

}  // namespace

QCoro::Task<bool> GestureRequests::playWhenMixReady(int minSurplus, std::chrono::milliseconds pollEvery,
                                                    std::chrono::milliseconds timeout)
{
    WebSocketService* const link = &_link;
    StatusFetcher fetch = [link]() -> QCoro::Task<EngineFrame> {
        OrderedJson frame{{"action", "get_mix_status"}};
        co_return co_await link->sendRequest(std::move(frame));
    };
    Play play = [link] { return link->gestures().sendTransportPlay(); };
    co_return co_await playWhenMixReadyImpl(std::move(fetch), minSurplus, pollEvery, timeout, std::move(play),
                                            link->clock());
}

QCoro::Task<bool> GestureRequests::playWhenMixReadyImpl(StatusFetcher fetchStatus, int minSurplus,
                                                        std::chrono::milliseconds pollEvery,
                                                        std::chrono::milliseconds timeout, Play play, Clock& clock)
{
    const qint64 deadlineMs = clock.monotonicMs() + timeout.count();
    for (;;) {
        std::optional<EngineFrame> status;
        try {
            status = co_await fetchStatus();
        } catch (const std::logic_error&) {
            throw;
        } catch (const std::exception&) {
            status.reset();
        }
        if (mixReady(status, minSurplus))
            co_return play();
        if (clock.monotonicMs() > deadlineMs)
            co_return false;
        co_await clock.sleep(pollEvery.count());
    }
}
