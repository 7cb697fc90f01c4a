#pragma once

#include "platform/background_pool.h"

#include <QThreadPool>

#include <utility>

// Frees `value` on a worker thread, so that dropping a large value (a long
// mix's segment list) costs the event loop's thread nothing. What `value`
// shares with others (implicitly shared Qt data) is only released there.
template <typename T>
void releaseOffThread(T value)
{
    BackgroundPool::instance()->start([held = std::move(value)]() mutable { T released = std::move(held); });
}
