#pragma once

#include <QString>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

class EngineFrame;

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
class FrameDecoders final {
public:
    using Decoder = std::function<std::any(const EngineFrame& frame)>;
    using Snapshot = std::shared_ptr<const std::map<QString, Decoder>>;

    FrameDecoders();

    // Registers `decoder` under `name`, in place of the one of that name.
    void set(const QString& name, Decoder decoder);

    // The decoders as they are now, for a thread to run.
    [[nodiscard]] Snapshot snapshot() const;
    // Attaches to `frame` the first value a decoder of `decoders` reads from it.
    static void decode(const Snapshot& decoders, const EngineFrame& frame);

private:
    mutable std::mutex _mutex;
    Snapshot _decoders;
};
