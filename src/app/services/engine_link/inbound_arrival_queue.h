#pragma once

#include "services/engine_link/frame_parse_worker.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

class ChunkAssembly;
struct InboundArrival;

// The frames of one socket that wait to be routed, in the order they came.
// A large frame is parsed on the worker as soon as it arrives and holds back
// every frame behind it until its parse is done, so frames reach the router
// in arrival order however long one of them takes to parse.
class InboundArrivalQueue final : public QObject {
    Q_OBJECT

public:
    // From this size on (characters of a text frame, bytes of a reassembled
    // reply) a frame is parsed on the worker: about 4 ms of parsing on the
    // event loop's thread, measured with a 50,000-song query reply.
    static constexpr qsizetype kWorkerParseSize = qsizetype(4) << 20;

    // What the worker parses is read by `decoders` there too.
    explicit InboundArrivalQueue(const FrameDecoders& decoders, QObject* parent = nullptr);
    ~InboundArrivalQueue() override;

    [[nodiscard]] bool parsesOnWorker(qsizetype size) const { return size >= _workerParseSize; }
    // Measuring only: the size from which frames go to the worker.
    void setWorkerParseSize(qsizetype size) { _workerParseSize = size; }

    [[nodiscard]] bool isEmpty() const;
    [[nodiscard]] qsizetype size() const;

    void pushText(const QString& text, bool held);
    // A frame parsed on the link's thread as it came in.
    void pushParsed(const QString& text, bool held, FrameParseWorker::Parsed parsed);
    void pushBinary(bool held);
    // A reply whose last chunk is being routed: its pieces are joined and
    // parsed on the worker, and it goes before every frame that came after
    // that chunk.
    void pushJoinedFront(const QString& id, ChunkAssembly pieces, const QString& lastChunkText);

    // The first arrival when it may be routed now (it needs no parse on the
    // worker, or that parse is done), taken off the queue; none otherwise.
    [[nodiscard]] std::optional<InboundArrival> takeReady();
    // A new socket: what waits is dropped, and what the worker still parses
    // for it ends unseen.
    void clear();

signals:
    // A parse on the worker ended: the first arrival may be ready.
    void parseFinished();

private:
    void watch(const QFuture<FrameParseWorker::Parsed>& parsing);

    const FrameDecoders& _decoders;
    FrameParseWorker _worker;
    std::vector<InboundArrival> _arrivals;  // a few at most
    qsizetype _workerParseSize = kWorkerParseSize;
};
