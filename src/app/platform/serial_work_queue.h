#pragma once

#include <QFuture>

#include <functional>

// Runs jobs one at a time, in the order they were queued, on worker threads
// away from the user-interface loop. Each job starts only after the previous
// one finished; queued jobs outlive the queue object.
class SerialWorkQueue final {
public:
    SerialWorkQueue();

    // `job` must not throw and must hold its own copies of what it needs.
    QFuture<void> enqueue(std::function<void()> job);

    // The completion of the last queued job (already finished when none is queued).
    [[nodiscard]] QFuture<void> tail() const { return _tail; }
    // Blocks until every queued job is done (shutdown and tests).
    void waitForIdle() { _tail.waitForFinished(); }

private:
    QFuture<void> _tail;
};
