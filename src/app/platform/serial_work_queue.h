#pragma once

#include <QFuture>
#include <QThreadPool>

#include <functional>
#include <memory>

// Runs jobs one at a time, in the order they were queued, on a worker thread
// away from the user-interface loop. Destroying the queue waits for the jobs
// already queued, so none is lost.
class SerialWorkQueue final {
public:
    SerialWorkQueue();
    ~SerialWorkQueue();
    SerialWorkQueue(const SerialWorkQueue&) = delete;
    SerialWorkQueue& operator=(const SerialWorkQueue&) = delete;

    // `job` must not throw and must hold its own copies of what it needs.
    QFuture<void> enqueue(std::function<void()> job);

    // The completion of the last queued job (already finished when none is queued).
    [[nodiscard]] QFuture<void> tail() const { return _tail; }
    // Blocks until every queued job is done (shutdown and tests).
    void waitForIdle();

private:
    // One thread: jobs of equal priority leave the pool's queue in the order they entered it.
    std::unique_ptr<QThreadPool> _worker;
    QFuture<void> _tail;
};
