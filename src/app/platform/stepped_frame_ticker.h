#pragma once

#include "platform/frame_ticker.h"

// A frame ticker that ticks only when a test steps it.
class SteppedFrameTicker final : public FrameTicker {
public:
    void start(Callback onFrame) override
    {
        _onFrame = std::move(onFrame);
        _running = true;
        _elapsedUs = 0;
    }
    void stop() override { _running = false; }
    [[nodiscard]] bool isRunning() const override { return _running; }

    // One frame `deltaMs` after the previous one (or after the start).
    void stepMs(double deltaMs)
    {
        _elapsedUs += qint64(deltaMs * 1000);
        if (_running && _onFrame)
            _onFrame(_elapsedUs);
    }
    [[nodiscard]] qint64 elapsedUs() const { return _elapsedUs; }

private:
    Callback _onFrame;
    bool _running = false;
    qint64 _elapsedUs = 0;
};
