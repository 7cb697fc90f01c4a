// The engine link's way in for a 4 MB get_mix_content reply sent as 64
// chunks: from the text frames the socket hands over to the decoded reply
// object, through the client's own inbound entry (no socket involved),
// against a plain simdjson parse of the same 4 MB. The reassembled reply is
// parsed on the event loop's thread (argument 0) or on the link's worker (1).
#include "benchmarks_with_application.h"
#include "platform/virtual_clock.h"
#include "services/app_log/app_logger.h"
#include "services/discovery/host_identity.h"
#include "services/engine_link/engine_frame_parser.h"
#include "services/engine_link/web_socket_service.h"
#include "services/identity/install_identity.h"
#include "utils/app_log.h"
#include "utils/json_writer.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <simdjson.h>

#include <limits>
#include <string>
#include <nlohmann/json.hpp>

namespace {

constexpr int kChunkCount = 64;
constexpr std::size_t kTargetBytes = 4u << 20;

OrderedJson segment(int index)
{
    OrderedJson words = OrderedJson::array();
    for (int w = 0; w < 8; ++w)
        words.push_back({{"w", "word" + std::to_string(w)}, {"start_ms", index * 1000 + w * 90}, {"end_ms", index * 1000 + w * 90 + 80}});
    OrderedJson lines = OrderedJson::array();
    for (int l = 0; l < 2; ++l)
        lines.push_back({{"line_index", l}, {"text", "la la la line " + std::to_string(l)}, {"start_ms", index * 1000 + l * 400},
                         {"end_ms", index * 1000 + l * 400 + 380}, {"words", words}});
    return {{"compseg_index", index},
            {"clip_id", "Artist " + std::to_string(index % 97) + " - Song Title " + std::to_string(index)},
            {"title", "Song Title " + std::to_string(index)},
            {"artist", "Artist " + std::to_string(index % 97)},
            {"lane", index % 2 == 0 ? "main" : "vocals"},
            {"start_downbeat", index * 16},
            {"end_downbeat", index * 16 + 32},
            {"bpm", 118.5 + index % 9},
            {"key", "C#m"},
            {"energy", 0.62},
            {"seam", {{"kind", "crossfade"}, {"beats", 8}, {"crossfade_ms", 3750.0}, {"quality", 0.87}}},
            {"mashup_type", nullptr},
            {"vocal_lines", lines}};
}

// A get_mix_content reply of about 4 MB. It names no request, so the client
// hands it to the oldest waiting request; none waits here, so nothing else
// runs after decoding.
const std::string& mixContentReply()
{
    static const std::string text = [] {
        OrderedJson segments = OrderedJson::array();
        std::size_t bytes = 0;
        for (int i = 0; bytes < kTargetBytes; ++i) {
            OrderedJson next = segment(i);
            bytes += JsonWriter::compact(next).size() + 1;
            segments.push_back(std::move(next));
        }
        const OrderedJson reply = {{"status", "success"},
                                   {"mix_content", {{"mix_name", "Friday ★ nights"}, {"current_downbeat", 64},
                                                    {"undo_last_available", true}, {"segments", std::move(segments)}}}};
        return JsonWriter::compact(reply);
    }();
    return text;
}

// The header and the chunk frames as the socket delivers them: text.
const QStringList& chunkFrames()
{
    static const QStringList frames = [] {
        const std::string& whole = mixContentReply();
        QStringList list;
        list.append(JsonWriter::compactText({{"chunked", true}, {"request_id", "c7"}, {"total_chunks", kChunkCount}}));
        for (int seq = 0; seq < kChunkCount; ++seq) {
            const std::size_t from = whole.size() * std::size_t(seq) / kChunkCount;
            const std::size_t to = whole.size() * std::size_t(seq + 1) / kChunkCount;
            list.append(JsonWriter::compactText({{"chunk_of", "c7"}, {"seq", seq}, {"data", whole.substr(from, to - from)}}));
        }
        return list;
    }();
    return frames;
}

// The client logs two debug lines per chunked reply: keep them out of the
// user's own log folder.
struct QuietLog {
    QTemporaryDir folder;
    VirtualClock clock;
    InstallIdentity installIdentity;
    AppLogger logger{folder.filePath(QStringLiteral("app_log")), clock, installIdentity};

    QuietLog() { AppLog::use(&logger); }
    ~QuietLog() { AppLog::use(nullptr); }
};

// The client with nothing connected: the benchmark hands it the frames itself.
struct InboundClient {
    explicit InboundClient(int64_t onWorker)
    {
        if (onWorker == 0)
            service.setWorkerParseSize(std::numeric_limits<qsizetype>::max());
    }

    // A reply parsed on the worker is routed on a later turn of the event loop.
    void routeWaitingFrames()
    {
        while (service.waitingFrameCount() > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }

    QuietLog quiet;
    VirtualClock clock;
    HostIdentity hostIdentity{clock};
    WebSocketService service{clock, hostIdentity};

    [[nodiscard]] bool decodedEverything() const
    {
        return service.droppedMessageCount() == 0 && service.chunkAssemblies().size() == 0;
    }
};

void BM_PlainSimdjsonParse(benchmark::State& state)
{
    const simdjson::padded_string text(mixContentReply());
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(text).get(root) != simdjson::SUCCESS)
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_PlainSimdjsonParse)->Unit(benchmark::kMillisecond);

// Wall time until the reply is routed, waiting for the worker included.
void BM_InboundChunkedReply(benchmark::State& state)
{
    InboundClient client(state.range(0));
    const QStringList& frames = chunkFrames();
    for (auto _ : state) {
        for (const QString& frame : frames)
            client.service.receiveTextFrame(frame);
        client.routeWaitingFrames();
    }
    if (!client.decodedEverything())
        state.SkipWithError("the chunked reply did not decode");
    state.SetBytesProcessed(state.iterations() * int64_t(mixContentReply().size()));
}
BENCHMARK(BM_InboundChunkedReply)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The largest single turn of the event loop on the chunked path: the last
// chunk, which joins the pieces and parses the reply here or hands it to the
// worker; the turn that routes the parsed reply is timed apart.
void BM_InboundChunkedReplyLastFrame(benchmark::State& state)
{
    InboundClient client(state.range(0));
    const QStringList& frames = chunkFrames();
    for (auto _ : state) {
        state.PauseTiming();
        for (qsizetype i = 0; i + 1 < frames.size(); ++i)
            client.service.receiveTextFrame(frames[i]);
        state.ResumeTiming();
        client.service.receiveTextFrame(frames.last());
        state.PauseTiming();
        client.routeWaitingFrames();
        state.ResumeTiming();
    }
    if (!client.decodedEverything())
        state.SkipWithError("the chunked reply did not decode");
}
BENCHMARK(BM_InboundChunkedReplyLastFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_InboundSingleFrameReply(benchmark::State& state)
{
    const QString frame = QString::fromStdString(mixContentReply());
    EngineFrameParser parser;
    for (auto _ : state) {
        auto parsed = parser.parse(frame);
        if (!parsed)
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(mixContentReply().size()));
}
BENCHMARK(BM_InboundSingleFrameReply)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return runBenchmarksWithApplication<QCoreApplication>(argc, argv);
}
