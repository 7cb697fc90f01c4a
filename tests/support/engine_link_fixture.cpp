/*
 * Drives the engine client against a simulated engine and tells when the traffic between them has
 * come to rest. Requests run as detached coroutines that report through a shared outcome, while
 * the waits poll conditions on the simulator, the link or the store. SetUp must have the simulator
 * listening before a connect method asks for its port.
 */
#include "support/engine_link_fixture.h"

#include "support/task_runner.h"
#include <QCoroTask>

namespace TestSupport {

namespace {

QCoro::Task<> awaitInto(QCoro::Task<EngineFrame> request, std::shared_ptr<RequestOutcome> outcome)
{
    // Nobody awaits this coroutine, so a failure is kept in the outcome, where the test can
    // inspect it.
    try {
        outcome->reply.emplace(co_await std::move(request));
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

}  // namespace

std::shared_ptr<RequestOutcome> startRequest(QCoro::Task<EngineFrame> request)
{
    auto outcome = std::make_shared<RequestOutcome>();
    // The returned task is dropped: a QCoro task starts at once and runs on without its handle,
    // and the outcome passed by value stays alive until it ends.
    awaitInto(std::move(request), outcome);
    return outcome;
}

bool linkSettled(const EngineSim& sim, const WebSocketService& link)
{
    const int client = sim.lastClient();
    if (client == 0 || !link.isConnected())
        return true;
    // The last sequence number is one less than the frame count: 4 means that 5 frames must have
    // arrived.
    return sim.receivedCount(client) >= std::size_t(link.lastClientSeq() + 1)
        && qint64(sim.sentCount(client)) <= link.receivedFrameCount();
}

}  // namespace TestSupport

void EngineLinkFixture::SetUp()
{
    ASSERT_TRUE(sim.listen());
}

void EngineLinkFixture::connectToSim()
{
    service.connect(QStringLiteral("127.0.0.1"), sim.port());
    ASSERT_TRUE(TestSupport::waitUntil([this] { return mixStore.isConnected(); }));
}

void EngineLinkFixture::connectPastColdOpen()
{
    constexpr std::size_t kColdOpenFrames = 5;
    mixStore.setNeedsLibraryOnboarding(false);
    connectToSim();
    ASSERT_TRUE(waitForReceived(kColdOpenFrames));
}

void EngineLinkFixture::connectHost()
{
    mixStore.setNeedsLibraryOnboarding(false);
    // Scripted before dialling, so that the first heartbeat already finds an answer.
    answerHeartbeats();
    connectToSim();
}

bool EngineLinkFixture::waitForReceived(std::size_t count)
{
    return TestSupport::waitUntil([this, count] { return sim.received().size() >= count; });
}

bool EngineLinkFixture::linkSettled(const QElapsedTimer& handshakeWait) const
{
    constexpr qint64 kHandshakeWaitMs = 1000;
    if (handshakeWait.isValid())
        return handshakeWait.hasExpired(kHandshakeWaitMs);
    return TestSupport::linkSettled(sim, service);
}

bool EngineLinkFixture::waitForAnswered(const QString& action)
{
    return TestSupport::waitUntil([&] {
        const auto sent = sim.receivedActions(action);
        // The latest request decides; while none has been received the wait goes on.
        return !sent.empty() && !service.hasPendingCompleter(EngineSim::requestIdOf(sent.back()));
    });
}

std::vector<std::string> EngineLinkFixture::receivedActionNames() const
{
    std::vector<std::string> names;
    for (const EngineSim::ReceivedFrame& entry : sim.received())
        names.push_back(entry.frame.value("action", std::string()));
    return names;
}

void EngineLinkFixture::settle()
{
    TestSupport::settleFor(100);
}

void EngineLinkFixture::push(const EngineSim::Frame& frame)
{
    const std::optional<qint64> before = service.lastInboundMs();
    clock.advanceMs(1);
    sim.send(sim.lastClient(), frame);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return service.lastInboundMs() != before; }));
}

void EngineLinkFixture::answerHeartbeats()
{
    sim.reply(QStringLiteral("get_playback_state"), {{"status", "success"}, {"playback", {{"current_downbeat", 1.0}}}});
}

bool EngineLinkFixture::advanceAnsweringBeats(qint64 ms)
{
    // Part of a beat counts as a whole one: with ms at two and a half intervals the clock moves
    // three.
    for (qint64 moved = 0; moved < ms; moved += EngineHeartbeat::kIntervalMs) {
        const qint64 stepStart = clock.wallMs();
        clock.advanceMs(EngineHeartbeat::kIntervalMs);
        if (!TestSupport::waitUntil([&] { return mixStore.playbackReceivedAtMs() > stepStart; }))
            return false;
    }
    return true;
}
