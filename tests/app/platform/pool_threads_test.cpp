#include "platform/background_pool.h"
#include "platform/pool_threads.h"

#include <QDir>
#include <QMutex>
#include <QSemaphore>
#include <QSet>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

QSet<QString> threadsOfThisProcess()
{
    const QStringList ids = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return QSet<QString>(ids.begin(), ids.end());
}

// Work handed to a pool whose threads were started ahead runs on those threads.
TEST(PoolThreadsTest, APoolsThreadsAreStartedAheadOfItsWork)
{
    constexpr int kThreads = 3;
    QThreadPool pool;
    pool.setMaxThreadCount(kThreads);
    PoolThreads::startAhead({&pool});
    // Not waited for as done, which would end the threads: a thread ending
    // while the process's threads are listed can hide another from the list.
    ASSERT_TRUE(QTest::qWaitFor([&pool] {
        return BackgroundPool::instance()->activeThreadCount() == 0 && pool.activeThreadCount() == 0;
    }));
    EXPECT_EQ(pool.expiryTimeout(), -1) << "the threads stay once started";

    const QSet<QString> startedAhead = threadsOfThisProcess();
    QMutex lock;
    QSet<QString> ranOn;
    QSemaphore started;
    QSemaphore release;
    for (int job = 0; job < kThreads; ++job) {
        pool.start([&] {
            {
                const QMutexLocker locker(&lock);
                ranOn.insert(QString::number(gettid()));
            }
            started.release();
            release.acquire();
        });
    }
    started.acquire(kThreads);
    release.release(kThreads);
    EXPECT_EQ(ranOn.size(), kThreads);
    EXPECT_TRUE(startedAhead.contains(ranOn)) << "a job started a thread of its own";
}

}  // namespace
