#pragma once

#include "platform/clock.h"

#include <functional>

// A timer on a `Clock` owned by the object that started it: destroying or
// stopping it cancels what is pending. Restarting replaces the pending run.
class ScheduledTimer final {
public:
    explicit ScheduledTimer(Clock& clock = Clock::system());
    ~ScheduledTimer();
    ScheduledTimer(const ScheduledTimer&) = delete;
    ScheduledTimer& operator=(const ScheduledTimer&) = delete;

    void start(qint64 delayMs, std::function<void()> callback);
    void startRepeating(qint64 intervalMs, std::function<void()> callback);
    void stop();
    [[nodiscard]] bool isActive() const { return _id != 0; }
    [[nodiscard]] Clock& clock() const { return _clock; }

private:
    void arm();

    Clock& _clock;
    Clock::TimerId _id = 0;
    qint64 _delayUs = 0;
    bool _repeating = false;
    std::function<void()> _callback;
    quint64 _generation = 0;
};
