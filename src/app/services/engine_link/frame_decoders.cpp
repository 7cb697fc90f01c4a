/*
 * Keeps the registrations in an immutable set that each change replaces with an altered copy under
 * the mutex. A thread holding a snapshot reads it without locking, and later registrations do not
 * affect it. Replaced sets are freed with their last snapshot.
 */
#include "services/engine_link/frame_decoders.h"

#include "services/engine_link/engine_frame.h"

FrameDecoders::FrameDecoders()
    : _decoders(std::make_shared<const Registered>())
{
}

void FrameDecoders::set(const QString& name, Decoder decoder)
{
    const std::lock_guard lock(_mutex);
    auto next = std::make_shared<Registered>(*_decoders);
    next->decoders[name] = std::move(decoder);
    _decoders = std::move(next);
}

void FrameDecoders::setArrayReader(std::vector<std::string> path, ArrayReader reader)
{
    const std::lock_guard lock(_mutex);
    auto next = std::make_shared<Registered>(*_decoders);
    next->arrayReading = std::make_shared<const ArrayReading>(ArrayReading{std::move(path), std::move(reader)});
    _decoders = std::move(next);
}

FrameDecoders::Snapshot FrameDecoders::snapshot() const
{
    const std::lock_guard lock(_mutex);
    return _decoders;
}

void FrameDecoders::decode(const Snapshot& decoders, const EngineFrame& frame)
{
    if (!decoders)
        return;
    // The map is ordered by name, so the lowest name that yields a value wins, whatever the order
    // of registration.
    for (const auto& [name, decoder] : decoders->decoders) {
        std::any value = decoder(frame);
        if (value.has_value()) {
            frame.attachDecoded(std::move(value));
            return;
        }
    }
}
