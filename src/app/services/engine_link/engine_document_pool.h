#pragma once

#include "utils/json_dom_fwd.h"

#include <memory>
#include <mutex>
#include <vector>

// Parsed documents for inbound frames, kept for reuse once every frame that
// shares one is gone. A large reply then parses into memory that is already
// mapped instead of fresh pages the system has to fault in and zero each time.
class EngineDocumentPool final {
public:
    static constexpr std::size_t kMaxIdle = 4;
    // What the idle documents may hold together, counted as the frame bytes
    // they were grown for: a chunk of a long reply fills most of its
    // document's string buffer, and several such documents kept would hold
    // tens of megabytes for the rest of the session. A document that does
    // not fit is freed, so one grown for an outsized frame never stays.
    static constexpr std::size_t kMaxIdleCapacityBytes = std::size_t(16) << 20;

    EngineDocumentPool();

    // A document to parse into; it returns to the pool when released.
    [[nodiscard]] std::shared_ptr<simdjson::dom::document> acquire();

    // `document`, handed out by this pool and not yet released, is freed when
    // released instead of kept.
    void freeOnRelease(const simdjson::dom::document& document);

    [[nodiscard]] std::size_t idleCount() const;
    [[nodiscard]] std::size_t idleCapacityBytes() const;

private:
    // A document not kept that is larger than this is freed on a worker.
    static constexpr std::size_t kFreedInPlaceBytes = std::size_t(1) << 20;

    struct Idle {
        mutable std::mutex mutex;  // a frame may be released on another thread
        Idle();
        ~Idle();
        std::vector<std::unique_ptr<simdjson::dom::document>> documents;
        std::vector<const simdjson::dom::document*> notKept;  // handed out, to be freed when released
        [[nodiscard]] std::size_t capacityBytes() const;  // of `documents`, together; under `mutex`
    };

    std::shared_ptr<Idle> _idle;
};
