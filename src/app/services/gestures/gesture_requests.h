#pragma once

#include "utils/engine_failure.h"

#include <QCoroFwd>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class Clock;
class WebSocketService;

// The start of playback once a new mix has enough ahead of it.
class GestureRequests final {
public:
    static constexpr int kDefaultMinSurplus = 3;
    static constexpr std::chrono::milliseconds kDefaultPollEvery{1'000};
    static constexpr std::chrono::milliseconds kDefaultReadyTimeout{90'000};

    // How many segments the mix has ready ahead of the playhead, from a
    // "success" mix status; none when the status names no such count.
    using SurplusFetcher = std::function<QCoro::Task<EngineResult<std::optional<double>>>()>;
    // Sends play; true when the gesture went out.
    using Play = std::function<bool()>;

    explicit GestureRequests(WebSocketService& link) : _link(link) {}

    // Polls the mix status until the mix has `minSurplus` segments ready
    // ahead, then sends play: done when it went out, not connected when it
    // could not be sent, timed out once `timeout` passed first. The status
    // is asked at least once and never applied.
    QCoro::Task<EngineResult<void>> playWhenMixReady(int minSurplus = kDefaultMinSurplus,
                                                     std::chrono::milliseconds pollEvery = kDefaultPollEvery,
                                                     std::chrono::milliseconds timeout = kDefaultReadyTimeout);
    static QCoro::Task<EngineResult<void>> playWhenMixReadyImpl(SurplusFetcher fetchSurplus, int minSurplus,
                                                                std::chrono::milliseconds pollEvery,
                                                                std::chrono::milliseconds timeout, Play play,
                                                                Clock& clock);
    // Asks `link` for the mix status and reads its surplus.
    static QCoro::Task<EngineResult<std::optional<double>>> fetchSurplus(WebSocketService* link);

private:
    WebSocketService& _link;
};
