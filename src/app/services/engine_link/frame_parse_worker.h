#pragma once

#include "services/engine_link/engine_frame.h"
#include "services/engine_link/frame_decoders.h"
#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"

#include <QString>

#include <memory>

class ChunkAssembly;
class QThreadPool;
template <typename T>
class QFuture;

// Parses large frames on a thread of its own, one at a time in the order
// they were handed over, so the event loop goes on meanwhile. A parsed frame
// owns its document and may be handed back to the event loop's thread whole,
// with the value the given decoders read from it attached.
class FrameParseWorker final {
public:
    // Null for a parse that was abandoned before it began.
    using Parsed = std::shared_ptr<const Expected<EngineFrame, DecodeError>>;

    FrameParseWorker();
    // Abandons the parses not yet begun and waits for the one running.
    ~FrameParseWorker();
    FrameParseWorker(const FrameParseWorker&) = delete;
    FrameParseWorker& operator=(const FrameParseWorker&) = delete;

    [[nodiscard]] QFuture<Parsed> parse(QString text, FrameDecoders::Snapshot decoders = {});
    // The pieces of a chunked reply, joined here and parsed; they are freed here too.
    [[nodiscard]] QFuture<Parsed> parseJoined(std::shared_ptr<ChunkAssembly> pieces, FrameDecoders::Snapshot decoders = {});

    // The parses handed over so far are no longer wanted: those not begun
    // end at once without parsing; the one running finishes unseen.
    void abandonQueued();

private:
    struct Shared;

    std::shared_ptr<Shared> _shared;
    std::unique_ptr<QThreadPool> _thread;
};
