/*
 * Keeps arrivals in a vector whose front is the sole candidate for routing. Large texts and joined
 * replies carry the future of their parse, and takeReady gives nothing out while the front's
 * future is unfinished. Each parseFinished is therefore a cue to call takeReady again, until it
 * answers none.
 */
#include "services/engine_link/inbound_arrival_queue.h"

#include "services/engine_link/chunk_assembly.h"
#include "services/engine_link/inbound_arrival.h"

#include <QFuture>

#include <memory>

InboundArrivalQueue::InboundArrivalQueue(const FrameDecoders& decoders, QObject* parent)
    : QObject(parent)
    , _decoders(decoders)
{
}

InboundArrivalQueue::~InboundArrivalQueue() = default;

bool InboundArrivalQueue::isEmpty() const
{
    return _arrivals.empty();
}

qsizetype InboundArrivalQueue::size() const
{
    return qsizetype(_arrivals.size());
}

void InboundArrivalQueue::pushText(const QString& text, bool held)
{
    InboundArrival arrival;
    arrival.text = text;
    arrival.held = held;
    if (parsesOnWorker(text.size())) {
        arrival.parsing = _worker.parse(text, _decoders.snapshot());
        watch(*arrival.parsing);
    }
    _arrivals.push_back(std::move(arrival));
}

void InboundArrivalQueue::pushParsed(const QString& text, bool held, FrameParseWorker::Parsed parsed)
{
    InboundArrival arrival;
    arrival.text = text;
    arrival.held = held;
    arrival.parsed = std::move(parsed);
    _arrivals.push_back(std::move(arrival));
}

void InboundArrivalQueue::pushBinary(bool held)
{
    InboundArrival arrival;
    arrival.kind = InboundArrival::Kind::binary;
    arrival.held = held;
    _arrivals.push_back(std::move(arrival));
}

void InboundArrivalQueue::pushJoinedFront(const QString& id, ChunkAssembly pieces, const QString& lastChunkText)
{
    InboundArrival arrival;
    arrival.kind = InboundArrival::Kind::joinedChunks;
    arrival.text = lastChunkText;
    arrival.chunkId = id;
    arrival.parsing = _worker.parseJoined(std::make_shared<ChunkAssembly>(std::move(pieces)), _decoders.snapshot());
    watch(*arrival.parsing);
    // The last chunk has already left the queue, so the front is its old place: with B and C
    // waiting, the order becomes joined reply, B, C.
    _arrivals.insert(_arrivals.begin(), std::move(arrival));
}

std::optional<InboundArrival> InboundArrivalQueue::takeReady()
{
    if (_arrivals.empty())
        return std::nullopt;
    if (_arrivals.front().parsing && !_arrivals.front().parsing->isFinished())
        return std::nullopt;
    std::optional<InboundArrival> ready(std::move(_arrivals.front()));
    _arrivals.erase(_arrivals.begin());
    return ready;
}

// A parse already running may still emit parseFinished later; takeReady checks the front's own
// future, so nothing is released early.
void InboundArrivalQueue::clear()
{
    _arrivals.clear();
    _worker.abandonQueued();
}

// `then` is not const, hence the copy. The continuation takes the future rather than its value, so
// it also runs when the parse ended in an exception.
void InboundArrivalQueue::watch(const QFuture<FrameParseWorker::Parsed>& parsing)
{
    // Runs on this object's thread, and never once this object is gone.
    QFuture<FrameParseWorker::Parsed>(parsing).then(this, [this](QFuture<FrameParseWorker::Parsed>) { emit parseFinished(); });
}
