/*
 * Checks that frames big enough to be parsed on the worker still take effect in the order they
 * arrived. The tests hand the link a big frame, or a reply in chunks that is big once joined, with
 * small frames close behind, and the fixture's "probe" subscription notes what gets routed. They
 * then look at the queue, the drop count and the finished request. The last test resets or
 * destroys the link during the parse and expects nothing to be delivered afterwards.
 */
#include "services/engine_link/inbound_arrival_queue.h"
#include "support/engine_link_fixture.h"
#include "support/task_runner.h"
#include "utils/json_writer.h"

#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

namespace {

using Frame = EngineSim::Frame;
using TestSupport::startRequest;

// Text that makes a frame large enough to be parsed on the worker.
std::string bigPadding()
{
    // The padding alone reaches the size for the worker, so the frame built around it is over it
    // whatever its other members add.
    return std::string(std::size_t(InboundArrivalQueue::kWorkerParseSize), 'x');
}

OrderedJson probe(const std::string& name, const std::string& padding)
{
    return {{"event", "probe"}, {"name", name}, {"pad", padding}};
}

QString probeText(const std::string& name, const std::string& padding = {})
{
    return JsonWriter::compactText(probe(name, padding));
}

// The frames of a reply sent in `pieces` chunks, header first.
QStringList chunkFrames(const QString& id, const std::string& whole, int pieces)
{
    QStringList frames{JsonWriter::compactText({{"chunked", true}, {"request_id", id.toStdString()}, {"total_chunks", pieces}})};
    for (int seq = 0; seq < pieces; ++seq) {
        // Multiplying before dividing makes neighbouring pieces meet exactly and the last one end
        // at the text's end: 10 bytes in 4 pieces are cut at 2, 5 and 7. The cuts count bytes, so
        // the text should be ASCII, or a character could be split between two pieces.
        const std::size_t from = whole.size() * std::size_t(seq) / std::size_t(pieces);
        const std::size_t to = whole.size() * std::size_t(seq + 1) / std::size_t(pieces);
        frames.append(JsonWriter::compactText(
            {{"chunk_of", id.toStdString()}, {"seq", seq}, {"data", whole.substr(from, to - from)}}));
    }
    return frames;
}

class LargeFrameTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        connectPastColdOpen();
        recordProbes(service);
    }

    // Notes the name of every "probe" event `link` routes, in order.
    void recordProbes(WebSocketService& link)
    {
        // Returning true marks the probe as handled. One without a name is noted as an empty
        // string, so it still shows up in the order.
        link.subscriptions().subscribe(QStringLiteral("probe"), &context, [this](const EngineFrame& frame) {
            routed.push_back(frame.text("name").value_or(QString()));
            return true;
        });
    }

    // Ties the subscription to the fixture. As a member of the derived class it is destroyed
    // before the service in the base, so the handler is gone before the link is.
    QObject context;
    std::vector<QString> routed;
};

TEST_F(LargeFrameTest, ASmallFrameAfterABigOneWaitsForItsTurn)
{
    const std::string whole = JsonWriter::compact(probe("big chunked", bigPadding()));
    struct Case {
        const char* name;
        QStringList big;
    };
    const std::vector<Case> cases = {
        {"one big frame", {probeText("big", bigPadding())}},
        // Each piece parses at once; the joined reply goes to the worker.
        {"a big reply in chunks", chunkFrames(QStringLiteral("c1"), whole, 4)},
    };
    for (const Case& bigCase : cases) {
        SCOPED_TRACE(bigCase.name);
        routed.clear();
        const qint64 dropped = service.droppedMessageCount();
        for (const QString& frame : bigCase.big)
            service.receiveTextFrame(frame);
        service.receiveTextFrame(probeText("small"));
        // A binary frame has nothing to parse, yet it must queue like the others: its drop may be
        // counted only after the frames ahead of it are done.
        service.receiveBinaryFrame(QByteArray("\x01", 1));

        // Unless the worker was done before the frames behind it came (a
        // loaded machine), all three still wait.
        if (routed.empty()) {
            // The three are the big frame or joined reply, the small probe and the binary frame.
            // The single chunks are not among them, having been taken in on arrival.
            EXPECT_EQ(service.waitingFrameCount(), 3);
            EXPECT_EQ(service.droppedMessageCount(), dropped) << "the binary frame is dropped in its turn";
        }
        ASSERT_TRUE(TestSupport::waitUntil([&] { return service.waitingFrameCount() == 0; }));

        // A list of one frame is the unchunked case; the chunked one holds five, the header and
        // four pieces.
        const QString bigName = QString::fromUtf8(bigCase.big.size() == 1 ? "big" : "big chunked");
        EXPECT_EQ(routed, (std::vector<QString>{bigName, QStringLiteral("small")}));
        EXPECT_EQ(service.droppedMessageCount(), dropped + 1);
        service.receiveTextFrame(probeText("after"));
        EXPECT_EQ(routed.back(), QStringLiteral("after")) << "with nothing waiting, a small frame is routed at once";
        EXPECT_EQ(service.chunkAssemblies().size(), 0);
    }
}

struct ReplyCase {
    const char* name;
    std::size_t padding;
    int chunks;  // 0: one frame
};

class LargeReplyTest : public LargeFrameTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(LargeReplyTest, CompletesItsRequestWithTheWholeReply)
{
    const std::string padding(GetParam().padding, 'y');
    sim.handle(QStringLiteral("get_probe"), [&](int client, const Frame& request) {
        const Frame reply = {{"status", "success"}, {"name", "Café ★"}, {"pad", padding}};
        if (GetParam().chunks > 0)
            sim.sendChunked(client, EngineSim::requestIdOf(request), reply, GetParam().chunks);
        else
            sim.sendReply(client, request, reply);
        // Sent right behind the reply, so it has to wait while a big reply is parsed. Its arrival
        // shows that the queue moves on after a reply, and not just after a push.
        sim.send(client, probe("behind the reply", {}));
    });

    const auto outcome = startRequest(service.sendRequest(OrderedJson{{"action", "get_probe"}, {"accept_chunked", true}}));
    // Both effects are awaited, because the request may complete before the probe behind it has
    // been routed.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return outcome->done && !routed.empty(); }));

    ASSERT_TRUE(outcome->reply);
    EXPECT_EQ(outcome->reply->text("status"), QStringLiteral("success"));
    EXPECT_EQ(outcome->reply->text("name"), QStringLiteral("Café ★"));
    EXPECT_EQ(outcome->reply->utf8("pad"), std::optional<std::string_view>(padding));
    EXPECT_EQ(routed, std::vector<QString>{QStringLiteral("behind the reply")});
    EXPECT_EQ(service.droppedMessageCount(), 0);
    EXPECT_EQ(service.chunkAssemblies().size(), 0);
}

// The three cases cover a reply parsed on arrival, one parsed whole on the worker, and one whose
// five pieces are each below the worker's size while the joined text is above it.
INSTANTIATE_TEST_SUITE_P(
    Sizes, LargeReplyTest,
    ::testing::Values(ReplyCase{"small", 16, 0},
                      ReplyCase{"big", std::size_t(InboundArrivalQueue::kWorkerParseSize), 0},
                      ReplyCase{"big_in_chunks", std::size_t(InboundArrivalQueue::kWorkerParseSize), 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LargeFrameTest, ALinkResetOrDestroyedWhileABigFrameParsesDeliversNothing)
{
    // On a loaded machine the worker may finish the big parse before the
    // link goes: then both frames were routed in order before it, and still
    // nothing may come after it.
    const QString big = probeText("big", bigPadding());
    const std::vector<QString> routedInTime = {QStringLiteral("big"), QStringLiteral("small")};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        routed.clear();
        service.receiveTextFrame(big);
        service.receiveTextFrame(probeText("small"));
        // Taken right before the reset, so whatever was routed in time is not mistaken for a late
        // delivery.
        const std::vector<QString> beforeReset = routed;
        service.disconnect();
        EXPECT_EQ(service.waitingFrameCount(), 0);
        // Gives a result from the worker the chance to come in. Without it the next check could
        // pass simply because the late frame had not arrived yet.
        settle();
        EXPECT_EQ(routed, beforeReset);
        if (!beforeReset.empty()) {
            // Something routed by then must be both frames in order; the small one alone would
            // mean it had overtaken the big one.
            EXPECT_EQ(beforeReset, routedInTime);
        }
        connectToSim();
    }

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Declared ahead of the link, so the counter outlives the handler that refers to it.
        int linkRouted = 0;
        auto link = std::make_unique<WebSocketService>(clock, hostIdentity);
        link->subscriptions().subscribe(QStringLiteral("probe"), &context, [&linkRouted](const EngineFrame&) {
            ++linkRouted;
            return true;
        });
        // This link is never connected: frames handed in directly are queued and parsed without a
        // socket.
        link->receiveTextFrame(big);
        link->receiveTextFrame(probeText("small"));
        const int beforeDestroyed = linkRouted;
        // Destroys the link while the worker may still hold its frame. The result must then go
        // nowhere, so the count stays as it was.
        link.reset();
        settle();
        EXPECT_EQ(linkRouted, beforeDestroyed);
    }
}

}  // namespace
