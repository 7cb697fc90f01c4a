#pragma once

#include "platform/clock.h"

#include <QString>

#include <functional>
#include <mutex>

// Keeps a long burst of console lines from flooding the terminal: at most
// `kBurstLines` lines go out in any window of `kWindowMs`; the rest of the
// burst is left out, and the first line of a later window is preceded by how
// many were. Lines may come from any thread.
class ConsoleThrottle final {
public:
    static constexpr int kBurstLines = 50;
    static constexpr qint64 kWindowMs = 1000;

    using Writer = std::function<void(const QString& line)>;

    ConsoleThrottle(Clock& clock, Writer write);

    void print(const QString& line);

private:
    Clock& _clock;
    const Writer _write;
    std::mutex _mutex;
    qint64 _windowStartUs = 0;
    int _written = 0;
    int _leftOut = 0;
};
