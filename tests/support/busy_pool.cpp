/*
 * Checks whether work can finish without a thread of the pool: blocking jobs fill the pool, work
 * runs on the caller's thread, and a watchdog thread frees the jobs if it takes too long.
 */
#include "support/busy_pool.h"

#include <QSemaphore>
#include <QThreadPool>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

bool finishesWhilePoolIsBusy(QThreadPool& pool, const std::function<void()>& work)
{
    // Long enough that only work stuck behind the jobs meets it.
    constexpr std::chrono::seconds kWatchdog(30);
    const int threads = pool.maxThreadCount();
    QSemaphore started;
    QSemaphore release;
    for (int job = 0; job < threads; ++job) {
        pool.start([&started, &release] {
            started.release();
            release.acquire();
        });
    }
    // Without this wait a pool thread could still be free for work, and the result would mean
    // nothing.
    started.acquire(threads);

    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool watchdogReleased = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!finished.wait_for(lock, kWatchdog, [&done] { return done; })) {
            watchdogReleased = true;
            release.release(threads);
        }
    });
    work();
    {
        const std::lock_guard lock(mutex);
        done = true;
    }
    finished.notify_one();
    watchdog.join();
    // After the join the flag can be read without the lock; the permits are handed out once, here
    // or by the watchdog.
    if (!watchdogReleased)
        release.release(threads);
    // The jobs refer to the local semaphores, so they must end before the return.
    pool.waitForDone();
    return !watchdogReleased;
}
