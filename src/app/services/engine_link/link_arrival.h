#pragma once

#include "services/engine_link/frame_parse_worker.h"

#include <QMetaType>
#include <QString>

// One frame as the link's thread hands it to the event loop's thread: a text
// frame parsed there (and read by the frame decoders), or a binary frame.
struct LinkArrival final {
    enum class Kind { text, binary };

    Kind kind = Kind::text;
    // The frame's text, for the log when it cannot be routed; of a large
    // frame only its start, which is all the log shows.
    QString text;
    // Never null for a text frame.
    FrameParseWorker::Parsed parsed;
};

Q_DECLARE_METATYPE(LinkArrival)
