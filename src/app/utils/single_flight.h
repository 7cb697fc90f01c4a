#pragma once

// Marks an operation that may run only once at a time, for callers that
// start it from several places: a start while it runs is refused.
class SingleFlight final {
public:
    [[nodiscard]] bool running() const { return _running; }
    // Marks it running; false (and nothing changes) when it already was.
    [[nodiscard]] bool tryBegin()
    {
        if (_running)
            return false;
        _running = true;
        return true;
    }
    void end() { _running = false; }

private:
    bool _running = false;
};
