#pragma once

#include <QtGlobal>

#include <functional>

// Calls back once per displayed frame with the time since it was started.
// Production runs on the toolkit's animation driver; tests step a
// `SteppedFrameTicker` by hand.
class FrameTicker {
public:
    using Callback = std::function<void(qint64 elapsedUs)>;

    virtual ~FrameTicker() = default;

    // Starts counting from zero; a running ticker restarts.
    virtual void start(Callback onFrame) = 0;
    virtual void stop() = 0;
    [[nodiscard]] virtual bool isRunning() const = 0;
};
