// The whole way in of a long mix: the text the socket hands over, parsed into
// a frame, its mix content decoded and given to the live-mix store, beside a
// bare simdjson parse of the same bytes. Two different mixes take turns, so
// the store takes each one in full rather than seeing a repeat. In the
// application the link's thread also works out the timeline's indexes of a
// new list before the store takes it; that is timed apart (indexes_ms). A
// long mix's sections are read while its frame is parsed, apart from the rest
// of its text, so frame_ms holds them and decode_ms the rest of the content.
#include "benchmarks_with_application.h"
#include "demo_mix.h"
#include "platform/virtual_clock.h"
#include "services/engine_link/engine_frame_parser.h"
#include "services/engine_link/frame_decoders.h"
#include "services/mix/mix_content_decoding.h"
#include "state/mix_store.h"
#include "utils/json_writer.h"
#include "utils/timeline/mix_timeline_indexes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include <simdjson.h>

#include <array>
#include <string>

namespace {

std::string mixReplyText(int sections, const std::string& songPrefix)
{
    const std::vector<DemoMix::Section> mix
        = DemoMix::generatedSections(sections, [&songPrefix](int song) { return songPrefix + std::to_string(song); });
    const DemoMix::Frame reply = {{"status", "success"}, {"mix_content", DemoMix::mixContent(mix, DemoMix::generatedDirectory(mix), 0)}};
    return JsonWriter::compact(reply);
}

double msOf(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_TextToStoreApplied(benchmark::State& state)
{
    const int sections = int(state.range(0));
    const std::array<std::string, 2> texts{mixReplyText(sections, "song-a-"), mixReplyText(sections, "song-b-")};
    const std::array<QString, 2> frames{QString::fromStdString(texts[0]), QString::fromStdString(texts[1])};
    const std::array<simdjson::padded_string, 2> padded{simdjson::padded_string(texts[0]), simdjson::padded_string(texts[1])};
    simdjson::dom::parser bareParser;
    EngineFrameParser frameParser;
    FrameDecoders decoders;
    MixContentDecoding::registerSectionsReader(decoders);
    const FrameDecoders::Snapshot sectionsApart = decoders.snapshot();
    VirtualClock clock;
    MixStore store(clock);
    // One round of each outside the figures: the parsers' buffers grow to size.
    for (std::size_t which = 0; which < frames.size(); ++which) {
        simdjson::dom::element root;
        benchmark::DoNotOptimize(bareParser.parse(padded[which]).get(root));
        if (Expected<EngineFrame, DecodeError> frame = frameParser.parse(frames[which], sectionsApart))
            benchmark::DoNotOptimize(MixContentDecoding::of(*frame));
    }
    double parseMs = 0;
    double toStoreMs = 0;
    double frameMs = 0;
    double decodeMs = 0;
    double indexesMs = 0;
    MixTimelineIndexBuilder indexes;
    int turn = 0;
    for (auto _ : state) {
        const int which = turn++ % 2;
        QElapsedTimer bare;
        bare.start();
        simdjson::dom::element root;
        if (bareParser.parse(padded[which]).get(root) != simdjson::SUCCESS)
            state.SkipWithError("bare parse failed");
        parseMs += msOf(bare);

        QElapsedTimer path;
        path.start();
        Expected<EngineFrame, DecodeError> frame = frameParser.parse(frames[which], sectionsApart);
        if (!frame) {
            state.SkipWithError("frame parse failed");
            break;
        }
        frameMs += msOf(path);
        QElapsedTimer decode;
        decode.start();
        Expected<MixContentUpdate, DecodeError> update = MixContentDecoding::of(*frame);
        decodeMs += msOf(decode);
        if (!update) {
            state.SkipWithError("decode failed");
            break;
        }
        QElapsedTimer indexing;
        indexing.start();
        update->timelineIndexes = indexes.build(*update->segments);
        const qint64 indexingNs = indexing.nsecsElapsed();
        indexesMs += double(indexingNs) / 1e6;
        store.updateMixContent(*std::move(update));
        toStoreMs += double(path.nsecsElapsed() - indexingNs) / 1e6;
        benchmark::DoNotOptimize(store.segments().size());
    }
    const double rounds = double(std::max<int64_t>(1, state.iterations()));
    state.counters["bytes_mb"] = double(texts[0].size()) / 1e6;
    state.counters["parse_ms"] = parseMs / rounds;
    state.counters["to_store_ms"] = toStoreMs / rounds;
    state.counters["frame_ms"] = frameMs / rounds;
    state.counters["decode_ms"] = decodeMs / rounds;
    state.counters["indexes_ms"] = indexesMs / rounds;
    state.counters["ratio"] = parseMs > 0 ? toStoreMs / parseMs : 0;
}
BENCHMARK(BM_TextToStoreApplied)->Arg(1000)->Arg(6000)->Arg(12000)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return runBenchmarksWithApplication<QCoreApplication>(argc, argv);
}
