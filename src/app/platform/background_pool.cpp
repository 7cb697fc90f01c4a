#include "platform/background_pool.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace {

// Jobs may still be running as the application object goes (loading the TLS
// backend, say). They are waited for then, as Qt waits for its own pool, while
// what they use of Qt is still there; the pool's own destruction at exit
// would come too late for that.
struct Pool {
    Pool() { qAddPostRoutine(&drain); }
    ~Pool() { qRemovePostRoutine(&drain); }
    static void drain();

    QThreadPool threads;
};

Q_GLOBAL_STATIC(Pool, pool)

void Pool::drain()
{
    if (!pool.isDestroyed())
        pool->threads.waitForDone();
}

}  // namespace

QThreadPool* BackgroundPool::instance()
{
    return &pool()->threads;
}
