#pragma once

#include "services/engine_link/frame_parse_worker.h"

#include <QFuture>
#include <QString>

#include <optional>

// One frame that came in on the socket and waits its turn to be routed.
struct InboundArrival final {
    enum class Kind { text, binary, joinedChunks };

    Kind kind = Kind::text;
    // The frame's text; for a reassembled reply, the text of its last chunk.
    QString text;
    // The request a reassembled reply answers.
    QString chunkId;
    // The host hand-shake was held when the frame came in.
    bool held = false;
    // Its parse on the worker; none for a frame parsed as it is routed.
    std::optional<QFuture<FrameParseWorker::Parsed>> parsing;
    // A frame the link's thread parsed as it came in.
    FrameParseWorker::Parsed parsed;
};
