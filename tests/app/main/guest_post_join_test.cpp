#include "engine_sim.h"
#include "services/guests/join_link.h"
#include "state/guest_session_store.h"
#include "support/guest_app_rig.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Frame = EngineSim::Frame;

const QString kInstall = QStringLiteral("5c1d7e20-8a3b-4f6c-9d2e-7b4a1c8f3e05");
const QString kSecret = QStringLiteral("post-join-secret");

struct PostJoinCase {
    const char* name;
    const char* connectionClass;
    // The opening requests the step sends, in order, and the request that comes last.
    std::vector<std::string> asks;
    const char* lastAsk;
};

class GuestPostJoinTest : public ::testing::TestWithParam<PostJoinCase> {};

// The actions of the step's opening requests that the engine received after the registration, in order.
std::vector<std::string> opening(const EngineSim& sim)
{
    static const std::vector<std::string> kOpening = {"get_engine_capabilities", "get_mix_content",
                                                      "get_playlist_clip_counts", "get_audio_health",
                                                      "get_engine_state", "get_boot_state"};
    std::vector<std::string> actions;
    bool registered = false;
    for (const EngineSim::ReceivedFrame& received : sim.received()) {
        if (!received.frame.is_object())
            continue;
        const std::string action = received.frame.value("action", std::string());
        registered = registered || action == "register_guest";
        if (registered && std::find(kOpening.begin(), kOpening.end(), action) != kOpening.end())
            actions.push_back(action);
    }
    return actions;
}

// After the engine accepted the registration: a host remote gets the host's
// opening burst before its stores are filled, a guest asks the engine state.
TEST_P(GuestPostJoinTest, AsksWhatItsConnectionClassNeeds)
{
    EngineSim sim;
    ASSERT_TRUE(sim.listen());
    sim.setHostInstallId(kInstall);
    // The join first reads the engine's state to see the link's host answer.
    sim.reply(QStringLiteral("get_engine_state"), Frame{{"status", "success"}, {"state", {{"is_playing", false}}}});
    sim.reply(QStringLiteral("register_guest"), Frame{{"status", "success"}, {"connection_class", GetParam().connectionClass}});
    TestSupport::GuestAppRig app;
    GuestSessionStore* const guests = app.guests;
    ASSERT_NE(guests, nullptr);

    TestSupport::start(guests->submitCodeAtAddress(
        buildJoinPayload(kInstall, kSecret), QStringLiteral("127.0.0.1:") + QString::number(sim.port())));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return !sim.receivedActions(QString::fromLatin1(GetParam().lastAsk)).empty(); }));

    EXPECT_EQ(guests->phase(), GuestJoinPhase::joined);
    EXPECT_EQ(opening(sim), GetParam().asks);
}

INSTANTIATE_TEST_SUITE_P(
    ConnectionClasses, GuestPostJoinTest,
    ::testing::Values(
        PostJoinCase{"host_remote",
                     "host",
                     {"get_engine_capabilities", "get_mix_content", "get_playlist_clip_counts", "get_audio_health",
                      "get_boot_state"},
                     "get_boot_state"},
        PostJoinCase{"guest", "guest", {"get_engine_state"}, "get_request_page_state"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
