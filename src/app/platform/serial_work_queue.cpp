#include "platform/serial_work_queue.h"

#include <QtConcurrent/QtConcurrentRun>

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
    _tail = QtConcurrent::run(_worker.get(), std::move(job));
    return _tail;
}

void SerialWorkQueue::waitForIdle()
{
    _worker->waitForDone();
}
