#pragma once

#include <QList>

class QThreadPool;

// A thread pool starts a thread when work is handed to it and none is idle,
// on the thread handing it over. For the raster engine's fills and many of
// the application's jobs that is the window's thread, where starting a thread
// costs a frame a fraction of a millisecond each time.
namespace PoolThreads {

// Starts every thread of each pool ahead of need, from a background thread,
// and keeps them from expiring. Threads busy with other work count: the
// pools are filled up to their maximum, not beyond.
void startAhead(const QList<QThreadPool*>& pools);

}  // namespace PoolThreads
