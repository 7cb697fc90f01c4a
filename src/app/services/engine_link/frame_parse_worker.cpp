/*
 * Runs parses on a single-thread pool and hands each result back through a future. Jobs own the
 * shared state jointly with the worker and remember the generation they were queued under. Raising
 * the generation therefore turns the jobs still waiting into quick null results, which is also how
 * the destructor keeps its wait short.
 */
#include "services/engine_link/frame_parse_worker.h"

#include "services/engine_link/chunk_assembly.h"
#include "services/engine_link/engine_frame_parser.h"

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <exception>
#include <string_view>
#include <simdjson.h>

// Used by the worker thread only, apart from the generation.
struct FrameParseWorker::Shared {
    EngineFrameParser parser;
    std::atomic<quint64> generation{0};
};

namespace {

template <typename Parse>
FrameParseWorker::Parsed parseUnlessAbandoned(const std::atomic<quint64>& generation, quint64 asked,
                                              const FrameDecoders::Snapshot& decoders, Parse parse)
{
    // A job queued at generation 3 ends here once `abandonQueued` has raised it to 4. The check is
    // made once, so a parse past it runs to its end.
    if (generation.load() != asked)
        return nullptr;
    try {
        auto parsed = std::make_shared<const Expected<EngineFrame, DecodeError>>(parse());
        // Decoders run here, on the worker thread, and only for a frame that parsed.
        if (*parsed)
            FrameDecoders::decode(decoders, parsed->value());
        return parsed;
    } catch (const std::exception& error) {
        // An exception from the parser or a decoder becomes a malformed result, so the future
        // still delivers a value.
        return std::make_shared<const Expected<EngineFrame, DecodeError>>(
            DecodeError{DecodeError::Code::Malformed, {}, error.what()});
    }
}

}  // namespace

FrameParseWorker::FrameParseWorker()
    : _shared(std::make_shared<Shared>())
    , _thread(std::make_unique<QThreadPool>())
{
    // One thread: parses leave the pool's queue in the order they entered it,
    // and the parser's working buffers are never shared between two threads.
    _thread->setMaxThreadCount(1);
    _thread->setObjectName(QStringLiteral("frame-parse"));
}

FrameParseWorker::~FrameParseWorker()
{
    abandonQueued();
    _thread->waitForDone();
}

QFuture<FrameParseWorker::Parsed> FrameParseWorker::parse(QString text, FrameDecoders::Snapshot decoders)
{
    // Read when the job is handed over, not when it starts; otherwise abandoning could not reach
    // queued jobs.
    const quint64 asked = _shared->generation.load();
    return QtConcurrent::run(_thread.get(), [shared = _shared, asked, text = std::move(text), decoders = std::move(decoders)] {
        return parseUnlessAbandoned(shared->generation, asked, decoders,
                                    [&] { return shared->parser.parse(text, decoders); });
    });
}

QFuture<FrameParseWorker::Parsed> FrameParseWorker::parseJoined(std::shared_ptr<ChunkAssembly> pieces,
                                                                FrameDecoders::Snapshot decoders)
{
    const quint64 asked = _shared->generation.load();
    return QtConcurrent::run(_thread.get(), [shared = _shared, asked, pieces = std::move(pieces), decoders = std::move(decoders)]() mutable {
        return parseUnlessAbandoned(shared->generation, asked, decoders, [&] {
            const simdjson::padded_string joined = pieces->joined();
            // Drops this job's hold on the pieces before parsing, so they need not stay in memory
            // beside the joined text.
            pieces.reset();
            return shared->parser.parsePadded(std::string_view(joined.data(), joined.size()), decoders);
        });
    });
}

void FrameParseWorker::abandonQueued()
{
    ++_shared->generation;
}
