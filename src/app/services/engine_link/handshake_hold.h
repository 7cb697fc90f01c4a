#pragma once

// The host hand-shake held until the engine build check passes: nothing goes
// out and nothing coming in is looked at. The counts say how much the hold
// refused, for the line logged when it ends.
class HandshakeHold final {
public:
    HandshakeHold() = default;

    void begin() { *this = HandshakeHold{true}; }
    void end() { *this = HandshakeHold{}; }

    [[nodiscard]] bool isHeld() const { return _held; }
    [[nodiscard]] int heldFrameCount() const { return _heldFrameCount; }
    [[nodiscard]] int ignoredFrameCount() const { return _ignoredFrameCount; }

    void countHeldFrame() { ++_heldFrameCount; }
    // Answers whether it was the first inbound frame the hold ignored.
    bool countIgnoredFrame() { return ++_ignoredFrameCount == 1; }

private:
    explicit HandshakeHold(bool held) : _held(held) {}

    bool _held = false;
    int _heldFrameCount = 0;
    int _ignoredFrameCount = 0;
};
