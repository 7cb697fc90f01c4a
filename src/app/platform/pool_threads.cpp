#include "platform/pool_threads.h"

#include "platform/background_pool.h"

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

namespace {

// The jobs that hold the threads wait for one another at most this long, in
// case a pool is slow to start them; normally they all start at once.
constexpr int kStartWaitMs = 1000;

struct StartGate {
    QSemaphore started;
    QSemaphore open;
};

// Holds `jobs` of `pool`'s threads at once: the pool, finding none idle,
// starts a thread for each as it is handed the job.
void holdThreads(QThreadPool& pool, int jobs)
{
    const auto gate = std::make_shared<StartGate>();
    for (int job = 0; job < jobs; ++job) {
        pool.start([gate] {
            gate->started.release();
            (void)gate->open.tryAcquire(1, kStartWaitMs);
        });
    }
    (void)gate->started.tryAcquire(jobs, kStartWaitMs);
    gate->open.release(jobs);
}

}  // namespace

void PoolThreads::startAhead(const QList<QThreadPool*>& pools)
{
    QThreadPool* own = BackgroundPool::instance();
    for (QThreadPool* pool : pools)
        pool->setExpiryTimeout(-1);
    own->start([pools, own] {
        for (QThreadPool* pool : pools) {
            // This job is one of its own pool's active threads.
            const int missing = pool->maxThreadCount() - pool->activeThreadCount();
            if (missing > 0)
                holdThreads(*pool, missing);
        }
    });
}
