#pragma once

#include "platform/frame_ticker.h"

#include <memory>

class QAbstractAnimation;

// A frame ticker on an endless animation, so it ticks with the toolkit's
// animation timer (once per frame) for as long as it runs.
class AnimationFrameTicker final : public FrameTicker {
public:
    AnimationFrameTicker();
    ~AnimationFrameTicker() override;

    void start(Callback onFrame) override;
    void stop() override;
    [[nodiscard]] bool isRunning() const override;

private:
    class Animation;
    std::unique_ptr<Animation> _animation;
};
