#include "services/mix/mix_build_requests.h"

#include "services/engine_link/engine_frame.h"
#include "support/app_log_capture.h"
#include "support/engine_frame_of.h"

#include <gtest/gtest.h>

namespace {

QString mixStart(const char* json)
{
    return MixBuildRequests::refusalSentence(TestSupport::engineFrameOf(json)).value_or(QStringLiteral("Couldn't start the mix."));
}

TEST(MixStartRefusalTest, MixStartRefusalsHaveTheirSentencesElseTheFallback)
{
    const struct {
        const char* json;
        const char* sentence;
    } cases[] = {
        {R"({"status":"error","error":"empty_library"})", "There are no songs to mix yet. Add music or choose playlists first."},
        {R"({"status":"error","error":"insufficient_library","ready":3,"required":12})",
         "Only 3 of the 12 songs a mix needs are ready. Add more music, or wait for more to get ready."},
        {R"({"status":"error","error":"insufficient_library","ready":"3","required":12})", "Couldn't start the mix."},
        {R"({"status":"error","error":"insufficient_library","ready":3.0,"required":12})", "Couldn't start the mix."},
        {R"({"status":"error","error":"insufficient_library","required":12})", "Couldn't start the mix."},
        {R"({"status":"error","error":"seed_not_in_pool"})", "That song isn't in this mix's source. Pick another song."},
        {R"({"status":"error","error":"seed_not_mix_ready"})", "That song can't play in mixes right now. Pick another song to start from."},
        {R"({"status":"error","error":"seed_on_existing_timeline"})", "This mix is already built. Rebuild it from that song instead."},
        {R"({"status":"error","error":"seed_not_applied"})", "The mix was rebuilt, but it doesn't open on the song you picked."},
        {R"({"status":"error","error":"set_playlists_failed"})", "Couldn't apply the playlist selection, so the mix didn't start. Try again."},
        {R"({"status":"warming","error":"empty_library"})", "Quorbel is still getting ready. Wait a moment, then try again."},
        {R"({"status":"error","error":"EMPTY_LIBRARY"})", "Couldn't start the mix."},
        {R"({"status":"error","error":7})", "Couldn't start the mix."},
        {R"({"status":"error"})", "Couldn't start the mix."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(mixStart(c.json), QString::fromUtf8(c.sentence));
    }
}

TEST(MixStartRefusalTest, MixStartRefusalIsLoggedWithItsCodeAndMessage)
{
    AppLogCapture log;
    (void)mixStart(R"({"status":"error","error":"seed_not_applied","message":"seed moved"})");
    (void)mixStart(R"({"status":"error","error":42})");
    ASSERT_EQ(log.lines().size(), 2);
    EXPECT_EQ(log.lines()[0], QStringLiteral("[warn] [mix] mix start refused: code=seed_not_applied seed moved"));
    EXPECT_EQ(log.lines()[1], QStringLiteral("[warn] [mix] mix start refused: code=42 null"));
}

}  // namespace
