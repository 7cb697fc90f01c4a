#pragma once

#include <functional>

class QThreadPool;

// Runs `work` on the calling thread while a waiting job holds every thread of
// `pool`. Gives false when `work` could not finish until a watchdog let the
// jobs go, that is when it waited for the pool; true when it never needed it.
bool finishesWhilePoolIsBusy(QThreadPool& pool, const std::function<void()>& work);
