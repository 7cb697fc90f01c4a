/*
 * Checks the saved mix requests from both ends: the frames they send, and what is made of the
 * replies. The fixture connects, drops the frames of the cold open and gives each test a simulated
 * engine to script; `sent()` then takes the single frame of the last request. Setlist replies are
 * decoded directly, without the engine, to show which field an error names.
 */
#include "services/saved_mixes/saved_mix_requests.h"

#include "services/engine_link/engine_frame.h"
#include "state/queued_drops_store.h"
#include "support/engine_frame_of.h"
#include "support/engine_link_fixture.h"
#include "support/sent_frame.h"
#include "support/task_runner.h"

#include <QCoroTask>

namespace {

using Frame = EngineSim::Frame;
using TestSupport::withoutIds;

class SavedMixRequestsTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        connectPastColdOpen();
        // `sent()` expects exactly one frame, so those of the connection must not be left in the
        // list.
        sim.clearReceived();
    }

    // Answers every action with `reply`.
    void answerAll(const Frame& reply)
    {
        // The reply is captured by value because the handler is called after this method has
        // returned.
        sim.setFallback([this, reply](int client, const Frame& sent) { sim.sendReply(client, sent, reply); });
    }

    // The one frame the engine received since it was last cleared.
    Frame sent()
    {
        // A fatal assertion needs a void function, so this check does not stop the test; the empty
        // list is therefore handled on the next line.
        EXPECT_EQ(sim.received().size(), 1U);
        const Frame frame = sim.received().empty() ? Frame() : withoutIds(sim.received().back().frame);
        sim.clearReceived();
        return frame;
    }

    SavedMixRequests savedMixes{service};
};

TEST_F(SavedMixRequestsTest, RenameAndExportSendTheirMembersInOrder)
{
    answerAll({{"status", "success"}});
    EXPECT_TRUE(TestSupport::run(savedMixes.requestRenameMix(QStringLiteral("a"), QStringLiteral("b"))).ok());
    EXPECT_EQ(sent(), (Frame{{"action", "rename_mix"}, {"name", "a"}, {"new_name", "b"}}));
    EXPECT_TRUE(TestSupport::run(savedMixes.requestExportSetlist()).ok());
    EXPECT_EQ(sent(), (Frame{{"action", "export_setlist"}, {"formats", {"md"}}, {"write_to_disk", true}}));
}

TEST_F(SavedMixRequestsTest, QueuedDropsAreReplacedOnlyBySuccessWithTheirList)
{
    QueuedDropsStore drops;
    savedMixes.setQueuedDropsStore(&drops);
    const Frame drop = {{"drop_id", "d1"}, {"clip_id", "c1"}, {"lane", "main"}, {"anchor", "next_downbeat"},
                        {"queued_at_ts_utc", "2026-01-01T00:00:00Z"}};
    sim.replyOnce(QStringLiteral("get_queued_drops"), {{"status", "success"}, {"queued_drops", {drop}}});
    EXPECT_TRUE(TestSupport::run(savedMixes.requestGetQueuedDrops()).ok());
    const auto shown = drops.drops();
    ASSERT_EQ(shown.size(), 1);

    // The first reply succeeds without a list, the second brings an empty list with an error.
    // Taking either one would empty the store, so its one drop must still be there after both.
    for (const Frame& reply : {Frame{{"status", "success"}}, Frame{{"status", "error"}, {"queued_drops", Frame::array()}}}) {
        sim.replyOnce(QStringLiteral("get_queued_drops"), reply);
        (void)TestSupport::run(savedMixes.requestGetQueuedDrops());
        EXPECT_EQ(drops.drops(), shown);
    }
}

struct SetlistCase {
    const char* name;
    const char* reply;
    DecodeError::Code code;
    const char* field;
};

class SetlistDecodingRejects : public ::testing::TestWithParam<SetlistCase> {};

TEST_P(SetlistDecodingRejects, NamesTheFailingField)
{
    const auto setlist = SetlistExport::fromJson(TestSupport::engineFrameOf(GetParam().reply).object());
    ASSERT_FALSE(setlist.ok());
    EXPECT_EQ(setlist.error().code, GetParam().code);
    EXPECT_EQ(setlist.error().field, GetParam().field);
}

// Each reply has one member of the wrong type. A nested member is named by its path, as in
// "paths.md", and the text "12" is not accepted for the tracks.
INSTANTIATE_TEST_SUITE_P(
    Replies, SetlistDecodingRejects,
    ::testing::Values(SetlistCase{"markdown_is_number", R"({"markdown":3})", DecodeError::Code::WrongType, "markdown"},
                      SetlistCase{"paths_is_list", R"({"paths":["a"]})", DecodeError::Code::WrongType, "paths"},
                      SetlistCase{"md_path_is_bool", R"({"paths":{"md":true}})", DecodeError::Code::WrongType, "paths.md"},
                      SetlistCase{"tracks_is_text", R"({"summary":{"tracks":"12"}})", DecodeError::Code::WrongType,
                                  "summary.tracks"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SetlistDecoding, ReadsAGoodReply)
{
    const auto setlist = SetlistExport::fromJson(TestSupport::engineFrameOf(
        R"({"status":"success","markdown":"# Set","plaintext":"Set","paths":{"md":"/s.md","txt":null},"summary":{"tracks":[1,2]}})")
                                                     .object());
    ASSERT_TRUE(setlist.ok());
    // The two elements of `tracks` give a songCount of 2, and the null `txt` becomes an absent
    // path instead of an error.
    EXPECT_EQ(*setlist, (SetlistExport{.markdown = QStringLiteral("# Set"), .plaintext = QStringLiteral("Set"),
                                       .markdownPath = QStringLiteral("/s.md"), .textPath = std::nullopt, .songCount = 2}));
}

}  // namespace
