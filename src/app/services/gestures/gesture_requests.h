#pragma once

#include "services/engine_link/engine_frame.h"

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

    // Answers the engine's mix status; may fail like any request.
    using StatusFetcher = std::function<QCoro::Task<EngineFrame>()>;
    // Sends play; true when the gesture went out.
    using Play = std::function<bool()>;

    explicit GestureRequests(WebSocketService& link) : _link(link) {}

    // Polls the mix status until the mix has `minSurplus` segments ready
    // ahead, then sends play and answers whether it went out; false once
    // `timeout` passed. The status is asked at least once and never applied.
    QCoro::Task<bool> playWhenMixReady(int minSurplus = kDefaultMinSurplus,
                                       std::chrono::milliseconds pollEvery = kDefaultPollEvery,
                                       std::chrono::milliseconds timeout = kDefaultReadyTimeout);
    static QCoro::Task<bool> playWhenMixReadyImpl(StatusFetcher fetchStatus, int minSurplus,
                                                  std::chrono::milliseconds pollEvery,
                                                  std::chrono::milliseconds timeout, Play play, Clock& clock);

private:
    WebSocketService& _link;
};
