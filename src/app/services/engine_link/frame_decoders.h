#pragma once

#include "utils/json_dom_fwd.h"

#include <QString>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class EngineFrame;
class JsonArrayPieces;
struct JsonArrayElements;

// Decoders that read a frame into a feature's value on the thread that
// parsed it, before the frame is routed on the event loop's thread, so a
// large block (the mix content) costs that thread nothing to decode. The
// feature that registered a decoder takes its value with
// `EngineFrame::takeDecoded`, and decodes the frame itself when none is
// attached (a frame parsed on the event loop's thread carries none).
//
// A decoder must be pure: it may run on any thread, at any time, for any
// frame, reads nothing but the frame and values made to be read from any
// thread, and answers an empty value for a frame it does not read. Decoders
// are registered on the event loop's thread and read from any thread.
//
// One long array may also be read apart from the rest of a large frame (see
// `ArrayReader`): the parser then builds the frame's document without it.
class FrameDecoders final {
public:
    using Decoder = std::function<std::any(const EngineFrame& frame)>;
    // Reads the elements of the array found at a path of a large frame's text,
    // in pieces side by side; answers an empty value when a piece is not valid
    // JSON, and the frame is then parsed whole. `holder` is the object that
    // holds the array, in the frame's document, where the array is empty:
    // the reader may read its other members meanwhile. What it reads goes
    // with the frame (`EngineFrame::readApart`). Pure, like a decoder.
    using ArrayReader = std::function<std::any(const JsonArrayElements& elements, JsonArrayPieces& pieces,
                                               simdjson::dom::object holder)>;
    struct ArrayReading {
        std::vector<std::string> path;
        ArrayReader read;
    };
    struct Registered {
        std::map<QString, Decoder> decoders;
        std::shared_ptr<const ArrayReading> arrayReading;
    };
    using Snapshot = std::shared_ptr<const Registered>;

    FrameDecoders();

    // Registers `decoder` under `name`, in place of the one of that name.
    void set(const QString& name, Decoder decoder);
    // Registers the one array a large frame's text is read apart for, in
    // place of the one registered before.
    void setArrayReader(std::vector<std::string> path, ArrayReader reader);

    // The decoders as they are now, for a thread to run.
    [[nodiscard]] Snapshot snapshot() const;
    // Attaches to `frame` the first value a decoder of `decoders` reads from it.
    static void decode(const Snapshot& decoders, const EngineFrame& frame);

private:
    mutable std::mutex _mutex;
    Snapshot _decoders;
};
