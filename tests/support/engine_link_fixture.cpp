#include "support/engine_link_fixture.h"

#include "support/task_runner.h"
#include <QCoroTask>

namespace TestSupport {

namespace {

QCoro::Task<> awaitInto(QCoro::Task<EngineFrame> request, std::shared_ptr<RequestOutcome> outcome)
{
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
    awaitInto(std::move(request), outcome);
    return outcome;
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
    answerHeartbeats();
    connectToSim();
}

bool EngineLinkFixture::waitForReceived(std::size_t count)
{
    return TestSupport::waitUntil([this, count] { return sim.received().size() >= count; });
}

bool EngineLinkFixture::waitForAnswered(const QString& action)
{
    return TestSupport::waitUntil([&] {
        const auto sent = sim.receivedActions(action);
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
    for (qint64 moved = 0; moved < ms; moved += EngineHeartbeat::kIntervalMs) {
        const qint64 stepStart = clock.wallMs();
        clock.advanceMs(EngineHeartbeat::kIntervalMs);
        if (!TestSupport::waitUntil([&] { return mixStore.playbackReceivedAtMs() > stepStart; }))
            return false;
    }
    return true;
}
