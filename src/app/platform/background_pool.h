#pragma once

class QThreadPool;

// The pool the application's own background jobs run on (decoding art and
// replies, reading logs, freeing large values), apart from Qt's global pool.
// Qt's raster engine hands the rows of a large fill to the global pool and
// waits for them on the painting thread, so a job of ours queued there would
// hold up a paint of the window until it finished.
namespace BackgroundPool {

[[nodiscard]] QThreadPool* instance();

}  // namespace BackgroundPool
