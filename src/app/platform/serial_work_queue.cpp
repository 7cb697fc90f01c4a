#include "platform/serial_work_queue.h"

#include <QPromise>

#include <memory>

SerialWorkQueue::SerialWorkQueue()
    : _worker(std::make_unique<QThreadPool>())
    , _tail(QtFuture::makeReadyFuture())
{
    _worker->setMaxThreadCount(1);
}

SerialWorkQueue::~SerialWorkQueue()
{
    waitForIdle();
}

QFuture<void> SerialWorkQueue::enqueue(std::function<void()> job)
{
    // A future of QtConcurrent::run lets a thread that waits on it run the job
    // itself, ahead of the jobs queued before it; a promise's future only waits.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    _tail = promise->future();
    _worker->start([promise, job = std::move(job)] {
        job();
        promise->finish();
    });
    return _tail;
}

void SerialWorkQueue::waitForIdle()
{
    _worker->waitForDone();
}
