/*
 * Holds back a play gesture until the engine reports enough of the mix ready. Each round asks for
 * the mix status, reads "surplus" inside "generation" and compares it with the minimum. The
 * polling loop gets its fetch, play and clock from outside, so it knows nothing of the link
 * itself.
 */
#include "services/gestures/gesture_requests.h"

#include "platform/clock.h"
#include "services/engine_link/engine_result_of.h"
#include "services/engine_link/web_socket_service.h"
#include "utils/json_object_reader.h"
#include "utils/json_writer.h"

#include <QCoroTask>
#include <nlohmann/json.hpp>
#include <simdjson.h>

namespace {

// The surplus of a mix status reply; a present value of the wrong type fails.
EngineResult<std::optional<double>> surplusOf(const EngineFrame& status)
{
    JsonObjectReader reader(status.object());
    std::optional<double> surplus;
    // Without a "generation" object the result is a success holding no number, which the polling
    // loop treats as not ready yet.
    if (const std::optional<simdjson::dom::object> generation = reader.strictOptionalObject("generation")) {
        JsonObjectReader generationReader(*generation, reader.fieldPath("generation"));
        surplus = generationReader.strictOptionalNumber("surplus");
        // The nested reader keeps its own failure, so it is checked here, before it goes out of
        // scope.
        if (generationReader.failed())
            return malformedReply(generationReader.error());
    }
    if (reader.failed())
        return malformedReply(reader.error());
    return surplus;
}

}  // namespace

QCoro::Task<EngineResult<std::optional<double>>> GestureRequests::fetchSurplus(WebSocketService* link)
{
    OrderedJson frame{{"action", "get_mix_status"}};
    const EngineResult<EngineFrame> status = co_await successOf(link->sendRequest(std::move(frame)));
    if (!status)
        co_return status.error();
    co_return surplusOf(*status);
}

QCoro::Task<EngineResult<void>> GestureRequests::playWhenMixReady(int minSurplus, std::chrono::milliseconds pollEvery,
                                                                  std::chrono::milliseconds timeout)
{
    // The callbacks capture the link rather than this object, which is not touched again once
    // polling starts. The link and its clock must live until the task ends.
    WebSocketService* const link = &_link;
    SurplusFetcher fetch = [link] { return fetchSurplus(link); };
    Play play = [link] { return link->gestures().sendTransportPlay(); };
    co_return co_await playWhenMixReadyImpl(std::move(fetch), minSurplus, pollEvery, timeout, std::move(play),
                                            link->clock());
}

QCoro::Task<EngineResult<void>> GestureRequests::playWhenMixReadyImpl(SurplusFetcher fetchSurplus, int minSurplus,
                                                                      std::chrono::milliseconds pollEvery,
                                                                      std::chrono::milliseconds timeout, Play play,
                                                                      Clock& clock)
{
    const qint64 deadlineMs = clock.monotonicMs() + timeout.count();
    for (;;) {
        // A failed or refused status read counts as not ready yet.
        const EngineResult<std::optional<double>> surplus = co_await fetchSurplus();
        // Three things must hold: the read succeeded, it named a surplus, and that number reaches
        // the minimum. With a minimum of 3, 3.0 plays and 2.9 waits.
        if (surplus && *surplus && **surplus >= minSurplus) {
            if (play())
                co_return {};
            co_return EngineFailure::notConnected();
        }
        // Tested after the read, so even a zero timeout gets one attempt. The end can overrun:
        // with a deadline of 95000 and a poll of 1000 ms, a check at 94900 still sleeps and reads
        // once more near 95900.
        if (clock.monotonicMs() > deadlineMs)
            co_return EngineFailure(EngineFailure::Code::timedOut, QStringLiteral("the mix was not ready to play"));
        co_await clock.sleep(pollEvery.count());
    }
}
