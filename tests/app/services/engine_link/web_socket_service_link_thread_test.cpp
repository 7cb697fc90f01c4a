#include "constants/lane_ids.h"
#include "demo_mix.h"
#include "services/engine_link/engine_frame_parser.h"
#include "services/engine_link/frame_decoders.h"
#include "services/engine_link/link_thread.h"
#include "services/mix/mix_content_decoding.h"
#include "services/mix/mix_view_feed.h"
#include "support/engine_link_fixture.h"
#include "support/task_runner.h"
#include "utils/json_writer.h"
#include "utils/timeline/mix_timeline_indexes.h"

#include <any>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <unistd.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

namespace {

using Frame = EngineSim::Frame;

Frame probe(const std::string& name)
{
    return {{"event", "probe"}, {"name", name}};
}

// The mix content of a generated mix of `sections` sections, named `name`.
Frame mixContent(const std::string& name, int sections)
{
    const std::vector<DemoMix::Section> mix = DemoMix::generatedSections(sections);
    Frame content = DemoMix::mixContent(mix, DemoMix::generatedDirectory(mix), 0);
    content["mix_name"] = name;
    return content;
}

MixViewFeed::Stores mixOnly(MixStore& store)
{
    MixViewFeed::Stores stores;
    stores.mix = &store;
    return stores;
}

Frame mixView(const std::string& name, int sections)
{
    return {{"event", "mix_view_updated"}, {"mix_content", mixContent(name, sections)}};
}

// Holds the link's thread inside the frame decoders while it reads a frame
// with a "gate" member, until the test opens the gate: that frame and those
// behind it are then still on their way when the test acts.
struct DecoderGate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    std::atomic<bool> entered{false};

    void release()
    {
        {
            const std::lock_guard lock(mutex);
            open = true;
        }
        opened.notify_all();
    }

    static FrameDecoders::Decoder decoder(std::shared_ptr<DecoderGate> gate)
    {
        return [gate](const EngineFrame& frame) -> std::any {
            if (!frame.member("gate"))
                return {};
            gate->entered = true;
            std::unique_lock lock(gate->mutex);
            gate->opened.wait(lock, [&gate] { return gate->open; });
            return {};
        };
    }
};

// Notes, in order, each "probe" a link routes and each mix its store takes.
struct RoutedLog {
    RoutedLog(WebSocketService& link, MixStore& store)
    {
        link.subscriptions().subscribe(QStringLiteral("probe"), &context, [this](const EngineFrame& frame) {
            entries.push_back(QStringLiteral("probe ") + frame.text("name").value_or(QString()));
            return true;
        });
        QObject::connect(&store, &MixStore::contentChanged, &context, [this, &store] {
            entries.push_back(QStringLiteral("mix ") + store.mixName().value_or(QString()) + QStringLiteral(" of ")
                              + QString::number(store.segments().size()));
        });
    }

    QObject context;
    QStringList entries;
};

class LinkThreadTest : public EngineLinkFixture {
protected:
    // A mix of 40 sections that the store holds, as the engine pushed it.
    Frame holdMix()
    {
        Frame view = mixView("held", 40);
        push(view);
        EXPECT_TRUE(TestSupport::waitUntil([this] { return mixStore.segments().size() == 40; }));
        return view;
    }

    MixViewFeed viewFeed{service, mixOnly(mixStore)};
    RoutedLog routed{service, mixStore};
};

TEST(LinkThreadPriority, TheLinkRunsBelowTheThreadThatStartedIt)
{
    const int window = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    LinkThread thread;
    auto* probe = new QObject;
    thread.adopt(probe);
    std::atomic<int> link{-100};
    QMetaObject::invokeMethod(probe, [&link] { link = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); });
    ASSERT_TRUE(TestSupport::waitUntil([&link] { return link != -100; }));
    EXPECT_EQ(link, std::min(window + LinkThread::kNiceAboveWindow, 19));
    probe->deleteLater();
}

TEST_F(LinkThreadTest, FramesReachTheStoresInTheOrderTheyArrived)
{
    connectPastColdOpen();
    const int client = sim.lastClient();
    // Large mixes are read on the link's thread (a reply in chunks joined and
    // read on the worker), small frames pass at once: none may overtake another.
    sim.send(client, probe("a"));
    sim.send(client, mixView("one", 600));
    sim.send(client, probe("b"));
    sim.sendChunked(client, QStringLiteral("mix-two"), Frame{{"status", "success"}, {"mix_content", mixContent("two", 400)}}, 4);
    sim.send(client, probe("c"));
    sim.send(client, mixView("three", 3));
    sim.send(client, probe("d"));

    const QStringList expected = {"probe a", "mix one of 600", "probe b", "mix two of 400",
                                  "probe c", "mix three of 3", "probe d"};
    ASSERT_TRUE(TestSupport::waitUntil([&] { return routed.entries.size() >= expected.size(); }));
    EXPECT_EQ(routed.entries, expected);
    EXPECT_EQ(service.droppedMessageCount(), 0);
    EXPECT_EQ(service.chunkAssemblies().size(), 0);
}

// The mix content of `view` as the link's thread reads it, with the decoders
// the link has now.
Expected<MixContentUpdate, DecodeError> readOnTheLinkThreadsWay(WebSocketService& link, EngineFrameParser& parser,
                                                                const Frame& view)
{
    const FrameDecoders::Snapshot decoders = link.frameDecoders().snapshot();
    Expected<EngineFrame, DecodeError> frame = parser.parse(QString::fromStdString(JsonWriter::compact(view)), decoders);
    if (!frame)
        return frame.error();
    FrameDecoders::decode(decoders, *frame);
    return MixContentDecoding::of(*frame);
}

// A mix large enough for its sections to be read apart from the rest of its
// frame reaches the store as the same mix read whole, and a section that does
// not decode fails it with the same path.
TEST_F(LinkThreadTest, ALargeMixReadApartIsTheMixReadWhole)
{
    connectPastColdOpen();
    const Frame view = mixView("large", 700);
    const std::string text = JsonWriter::compact(view);
    ASSERT_GT(text.size(), EngineFrameParser::kReadApartBytes);
    push(view);
    ASSERT_TRUE(TestSupport::waitUntil([this] { return mixStore.segments().size() == 700; }));
    const simdjson::padded_string padded(text);
    simdjson::dom::parser whole;
    const Expected<MixContentUpdate, DecodeError> readWhole =
        MixContentUpdate::fromJson(whole.parse(padded)["mix_content"].get_object().value());
    ASSERT_TRUE(readWhole);
    EXPECT_TRUE(mixStore.segments() == *readWhole->segments);
    EXPECT_TRUE(mixStore.clipDirectory() == *readWhole->clipDirectory);
    EXPECT_EQ(mixStore.mixName(), std::optional<QString>(QStringLiteral("large")));

    // The same mix again: the frame lets its own copy go where it was read
    // and keeps the list the store holds.
    EngineFrameParser parser;
    const FrameDecoders::Snapshot decoders = service.frameDecoders().snapshot();
    const Expected<EngineFrame, DecodeError> repeat = parser.parse(QString::fromStdString(text), decoders);
    ASSERT_TRUE(repeat);
    FrameDecoders::decode(decoders, *repeat);
    const auto* const kept = repeat->readApart<MixContentUpdate::ReadApart>();
    ASSERT_TRUE(kept != nullptr && kept->sections.ok() && kept->directory.entries);
    EXPECT_EQ(kept->sections.value().constData(), mixStore.segments().constData());
    EXPECT_TRUE(kept->directory.entries->isSharedWith(mixStore.clipDirectory()));

    Frame broken = view;
    broken["mix_content"]["segments"][650]["main_vocal_lines"] = "none";
    const Expected<EngineFrame, DecodeError> frame = parser.parse(QString::fromStdString(JsonWriter::compact(broken)), decoders);
    ASSERT_TRUE(frame);
    EXPECT_NE(frame->readApart<MixContentUpdate::ReadApart>(), nullptr);
    const Expected<MixContentUpdate, DecodeError> refused = MixContentDecoding::of(*frame);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().field, "segments[650].main_vocal_lines");

    // The directory, read beside the sections, leaves out an entry that does
    // not decode and names it, as the whole read does.
    Frame oddEntry = view;
    oddEntry["mix_content"]["clip_directory"]["song-odd"] = Frame{{"bpm", "fast"}};
    const Expected<MixContentUpdate, DecodeError> apart = readOnTheLinkThreadsWay(service, parser, oddEntry);
    ASSERT_TRUE(apart) << apart.error().message();
    ASSERT_TRUE(apart->unreadableClipEntry && apart->clipDirectory);
    EXPECT_EQ(apart->unreadableClipEntry->field, "clip_directory.song-odd.bpm");
    EXPECT_TRUE(*apart->clipDirectory == *readWhole->clipDirectory);
}

TEST_F(LinkThreadTest, AMixThatRepeatsTheOneHeldIsReadIntoTheListsTheStoreHolds)
{
    connectPastColdOpen();
    const Frame view = holdMix();

    EngineFrameParser parser;
    const Expected<MixContentUpdate, DecodeError> repeat = readOnTheLinkThreadsWay(service, parser, view);
    ASSERT_TRUE(repeat);
    EXPECT_EQ(repeat->segments->constData(), mixStore.segments().constData());
    EXPECT_TRUE(repeat->clipDirectory->isSharedWith(mixStore.clipDirectory()));
    EXPECT_EQ(repeat->timelineIndexes, nullptr) << "the store already has the indexes of the list it holds";

    // One section moved: the sections stay as read, the directory that did
    // not change is still the store's.
    Frame moved = view;
    moved["mix_content"]["segments"][7]["bpm"] = 131.5;
    const Expected<MixContentUpdate, DecodeError> changed = readOnTheLinkThreadsWay(service, parser, moved);
    ASSERT_TRUE(changed);
    EXPECT_NE(changed->segments->constData(), mixStore.segments().constData());
    EXPECT_EQ(changed->segments->at(7).bpm, 131.5);
    EXPECT_TRUE(changed->clipDirectory->isSharedWith(mixStore.clipDirectory()));
    ASSERT_NE(changed->timelineIndexes, nullptr) << "a new list comes with its timeline worked out";
    EXPECT_TRUE(changed->timelineIndexes->isOf(*changed->segments));

    // A store that let its mix go lets the link's copy go too.
    mixStore.resetEventState();
    EXPECT_TRUE(mixStore.heldLists()->current().segments.isEmpty());
    EXPECT_TRUE(mixStore.heldLists()->current().clipDirectory.isEmpty());
}

TEST_F(LinkThreadTest, TheStoreTakesTheTimelineWorkedOutForTheListItTakes)
{
    connectPastColdOpen();
    Frame view = holdMix();
    EngineFrameParser parser;
    std::vector<MixContentUpdate> updates;
    for (const int moved : {7, 8}) {
        view["mix_content"]["segments"][moved]["bpm"] = 90.0 + moved;
        Expected<MixContentUpdate, DecodeError> update = readOnTheLinkThreadsWay(service, parser, view);
        ASSERT_TRUE(update && update->timelineIndexes);
        updates.push_back(*std::move(update));
    }
    for (std::size_t lane = 0; lane < LaneIds::kAll.size(); ++lane)
        EXPECT_TRUE(updates[1].timelineIndexes->runTables[lane]->sharesTextsWith(*updates[0].timelineIndexes->runTables[lane]))
            << "consecutive lists number their run keys alike, lane " << lane;

    const VocalRunTableCache::Tables worked = updates[0].timelineIndexes->runTables;
    mixStore.updateMixContent(std::move(updates[0]));
    for (std::size_t lane = 0; lane < LaneIds::kAll.size(); ++lane)
        EXPECT_EQ(mixStore.vocalRunTable(int(lane)), worked[lane]) << "lane " << lane;
    EXPECT_TRUE(mixStore.offscreenIndex().isOf(mixStore.segments()));

    // Indexes of another list are not taken: the store works out its own.
    updates[1].timelineIndexes = std::make_shared<MixTimelineIndexes>();
    mixStore.updateMixContent(std::move(updates[1]));
    EXPECT_EQ(mixStore.segments().at(8).bpm, 98.0);
    EXPECT_TRUE(mixStore.vocalRunTable(0)->isOf(mixStore.segments()));
    EXPECT_TRUE(mixStore.offscreenIndex().isOf(mixStore.segments()));
}

TEST_F(LinkThreadTest, ASocketResetDropsTheFramesStillOnTheirWay)
{
    auto gate = std::make_shared<DecoderGate>();
    service.frameDecoders().set(QStringLiteral("gate"), DecoderGate::decoder(gate));
    connectPastColdOpen();
    const int client = sim.lastClient();
    Frame held = mixView("held", 50);
    held["gate"] = true;
    sim.send(client, probe("first"));
    sim.send(client, held);
    sim.send(client, probe("second"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !routed.entries.isEmpty() && gate->entered; }));

    service.disconnect();
    gate->release();
    connectPastColdOpen();
    push(probe("after"));

    EXPECT_EQ(routed.entries, QStringList({"probe first", "probe after"}));
    EXPECT_NE(mixStore.mixName(), std::optional<QString>(QStringLiteral("held")));
}

TEST_F(LinkThreadTest, ALinkDestroyedWithFramesOnTheirWayDeliversNothing)
{
    auto gate = std::make_shared<DecoderGate>();
    MixStore store;
    auto link = std::make_unique<WebSocketService>(clock, hostIdentity);
    auto feed = std::make_unique<MixStoreFeed>(*link, store);
    auto log = std::make_unique<RoutedLog>(*link, store);
    link->frameDecoders().set(QStringLiteral("gate"), DecoderGate::decoder(gate));
    link->connect(QStringLiteral("127.0.0.1"), sim.port());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return store.isConnected(); }));

    const int client = sim.lastClient();
    Frame held = {{"status", "success"}, {"mix_content", mixContent("held", 50)}, {"gate", true}};
    sim.send(client, probe("first"));
    sim.send(client, held);
    sim.send(client, probe("second"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !log->entries.isEmpty() && gate->entered; }));

    gate->release();
    link.reset();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sim.lastClient() == 0; }));

    EXPECT_EQ(log->entries, QStringList({"probe first"}));
    EXPECT_NE(store.mixName(), std::optional<QString>(QStringLiteral("held")));
}

}  // namespace
