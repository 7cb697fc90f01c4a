/*
 * Feeds damaged copies of the demo engine's own messages to the published link and checks that
 * link and mix store stay connected. A first, undisturbed connect records the engine's frames as
 * seeds. Each round then picks a seed, damages either its text or its JSON values, and sends it to
 * the client. The random generator is passed by reference through the helpers, so they all draw
 * from one sequence.
 */
#include "main/publish_engine_link.h"
#include "demo_engine.h"
#include "engine_sim.h"
#include "platform/virtual_clock.h"
#include "services/discovery/host_identity.h"
#include "services/engine_link/web_socket_service.h"
#include "state/mix_store.h"
#include "utils/provider_registry.h"

#include "support/engine_link_fixture.h"
#include "support/task_runner.h"

#include <QStringList>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <random>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

// Values that break what a decoder expects of a field.
Json hostileValue(std::mt19937& random)
{
    switch (random() % 10) {
    case 0: return nullptr;
    case 1: return -1;
    case 2: return 1e300;
    case 3: return "";
    case 4: return std::string(5000, 'w');
    case 5: return Json::array();
    case 6: return Json::object();
    case 7: return true;
    // Builds 300 arrays nested in one another, to try readers that recurse.
    case 8: return Json::parse(std::string(300, '[') + std::string(300, ']'));
    // The smallest 64-bit integer has no positive counterpart, so code that negates it overflows.
    default: return std::numeric_limits<std::int64_t>::min();
    }
}

// Replaces one value somewhere in `frame`, walking down from the root.
void replaceSomeValue(Json& frame, std::mt19937& random)
{
    Json* at = &frame;
    // Goes one level deeper with a chance of three in four, and stops at a scalar or an empty
    // container. Stopping at once replaces the whole frame.
    while ((at->is_object() || at->is_array()) && !at->empty() && random() % 4 != 0) {
        const std::size_t pick = random() % at->size();
        // Object members cannot be reached by number, so an iterator is moved forward by the
        // picked count.
        at = at->is_array() ? &(*at)[pick] : &std::next(at->begin(), std::ptrdiff_t(pick)).value();
    }
    *at = hostileValue(random);
}

// Cuts, repeats or flips a stretch of the text itself.
std::string mangleText(std::string text, std::mt19937& random)
{
    if (text.empty())
        return text;
    // The early return for empty text keeps this modulo from dividing by zero. The length is then
    // cut to what is left: for 10 bytes, a start at 7 and a drawn length of 21 give 3.
    const std::size_t from = random() % text.size();
    const std::size_t length = std::min<std::size_t>(text.size() - from, 1 + random() % 64);
    switch (random() % 4) {
    case 0: text.erase(from, length); break;
    case 1: text.insert(from, text.substr(from, length)); break;
    case 2: text.resize(from); break;
    default:
        // The table holds 15 characters, so the index stays inside it and never picks the
        // terminating zero.
        for (std::size_t i = from; i < from + length; ++i)
            text[i] = "{}[]\",:0-e.\\ntu"[random() % 15];
    }
    return text;
}

std::string mutated(const std::string& seed, std::mt19937& random)
{
    if (random() % 2 == 0)
        return mangleText(seed, random);
    // The false argument turns parse exceptions off; a seed that is not JSON comes back discarded
    // and has its text mangled instead.
    Json frame = Json::parse(seed, nullptr, false);
    if (frame.is_discarded())
        return mangleText(seed, random);
    for (unsigned edits = 1 + random() % 3; edits > 0; --edits)
        replaceSomeValue(frame, random);
    return frame.dump();
}

// The demo engine's own traffic, mutated, through the published link and
// every store and feeder it drives.
TEST(InboundFuzz, MutatedEngineTrafficNeverStopsTheLinkOrItsStores)
{
    VirtualClock clock;
    HostIdentity hostIdentity{clock};
    EngineSim sim;
    ProviderRegistry providers;
    QStringList seeds;
    // Set before the demo engine and the link exist, so the opening traffic is recorded too.
    sim.setSentTap([&seeds](const QString& text) { seeds.append(text); });
    DemoEngine demo(sim);
    ASSERT_TRUE(sim.listen());
    publishEngineLink(providers, clock, hostIdentity);
    WebSocketService* const link = providers.find<WebSocketService>();
    MixStore* const mix = providers.find<MixStore>();
    link->connect(QStringLiteral("127.0.0.1"), sim.port());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return mix->isConnected() && TestSupport::linkSettled(sim, *link); }));
    ASSERT_GE(seeds.size(), 5);

    std::vector<std::string> corpus;
    for (const QString& seed : seeds)
        corpus.push_back(seed.toStdString());
    // The corpus is a copy and the tap is now removed, so the seeds stay fixed while the fuzzing
    // runs.
    sim.setSentTap({});

    std::mt19937 random(20261215);
    constexpr int kFrames = 3000;
    for (int i = 0; i < kFrames; ++i) {
        const std::string& seed = corpus[random() % corpus.size()];
        ASSERT_TRUE(sim.sendText(sim.lastClient(), QString::fromStdString(mutated(seed, random))));
        // Lets the link catch up after frames 99, 199 and so on up to 2999, so that at most 100
        // frames pile up.
        if (i % 100 == 99) {
            ASSERT_TRUE(TestSupport::waitUntil([&] { return TestSupport::linkSettled(sim, *link); }, 60000)) << "after frame " << i;
        }
    }
    ASSERT_TRUE(TestSupport::waitUntil([&] { return TestSupport::linkSettled(sim, *link); }, 60000));
    // Without this the test could pass although no damaged frame had reached the link's checks.
    EXPECT_GT(link->droppedMessageCount(), 0) << "the mangled frames reached the link";
    EXPECT_TRUE(link->isConnected());
    EXPECT_TRUE(mix->isConnected());
    link->disconnect();
}

}  // namespace
