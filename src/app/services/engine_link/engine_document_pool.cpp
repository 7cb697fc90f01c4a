/*
 * Hands out simdjson documents through shared pointers whose deleter decides, once the last owner
 * lets go, whether the document joins the idle list or is freed. The idle list, the marks against
 * keeping and their mutex live in one shared block, so a release on another thread is serialised
 * with acquire. A release after the pool is gone finds that block expired and just frees the
 * document.
 */
#include "services/engine_link/engine_document_pool.h"

#include "utils/release_off_thread.h"

#include <simdjson.h>

EngineDocumentPool::Idle::Idle() = default;
EngineDocumentPool::Idle::~Idle() = default;

EngineDocumentPool::EngineDocumentPool()
    : _idle(std::make_shared<Idle>())
{
}

std::shared_ptr<simdjson::dom::document> EngineDocumentPool::acquire()
{
    std::unique_ptr<simdjson::dom::document> document;
    {
        const std::lock_guard lock(_idle->mutex);
        if (!_idle->documents.empty()) {
            document = std::move(_idle->documents.back());
            _idle->documents.pop_back();
        }
    }
    if (!document)
        document = std::make_unique<simdjson::dom::document>();
    // Weak, so that frames still in use do not keep the idle documents alive after the pool is
    // destroyed.
    const std::weak_ptr<Idle> home = _idle;
    return std::shared_ptr<simdjson::dom::document>(document.release(), [home](simdjson::dom::document* released) {
        std::unique_ptr<simdjson::dom::document> owned(released);
        if (const std::shared_ptr<Idle> idle = home.lock()) {
            const std::lock_guard lock(idle->mutex);
            // The mark is taken off while the document still exists; left behind, it could match a
            // later document allocated at the same address.
            const bool keep = std::erase(idle->notKept, owned.get()) == 0;
            // With 10 MiB idle, a returning 6 MiB document just fits, while one of 7 MiB is freed.
            if (keep && idle->documents.size() < kMaxIdle && idle->capacityBytes() + owned->capacity() <= kMaxIdleCapacityBytes) {
                idle->documents.push_back(std::move(owned));
                return;
            }
        }
        // The last frame of a long reply is often let go on the window's
        // thread, where unmapping its buffers would cost a millisecond or two.
        if (owned->capacity() > kFreedInPlaceBytes)
            releaseOffThread(std::shared_ptr<simdjson::dom::document>(std::move(owned)));
    });
}

void EngineDocumentPool::freeOnRelease(const simdjson::dom::document& document)
{
    const std::lock_guard lock(_idle->mutex);
    _idle->notKept.push_back(&document);
}

std::size_t EngineDocumentPool::idleCount() const
{
    const std::lock_guard lock(_idle->mutex);
    return _idle->documents.size();
}

std::size_t EngineDocumentPool::idleCapacityBytes() const
{
    const std::lock_guard lock(_idle->mutex);
    return _idle->capacityBytes();
}

std::size_t EngineDocumentPool::Idle::capacityBytes() const
{
    std::size_t total = 0;
    for (const std::unique_ptr<simdjson::dom::document>& document : documents)
        total += document->capacity();
    return total;
}
