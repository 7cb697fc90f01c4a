#include "platform/serial_work_queue.h"

#include <QThreadPool>

SerialWorkQueue::SerialWorkQueue()
    : _tail(QtFuture::makeReadyFuture())
{
}

QFuture<void> SerialWorkQueue::enqueue(std::function<void()> job)
{
    _tail = _tail.then(QThreadPool::globalInstance(), std::move(job));
    return _tail;
}
