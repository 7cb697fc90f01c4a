/*
 * Feeds small JSON replies to the mix start decoder and checks both outcomes: a filled value, or a
 * WrongType error that carries the path of the offending key. Good replies are compared as whole
 * values, while bad ones run through one parameterized test fed from a table.
 */
#include "models/mix/mix_start_reply.h"

#include "support/parsed_json.h"

#include <gtest/gtest.h>

namespace {

TEST(MixStartReplyTest, ReadsTheFlagsTheReplacedMixAndTheNoVocalsWarning)
{
    const TestSupport::ParsedJson reply(
        R"({"status":"success","created_new_mix":true,"previous_name":"Friday","warnings":["slow_disk","no_vocals_available"]})");
    const auto started = MixStartReply::fromJson(reply.object());
    ASSERT_TRUE(started.ok());
    // The slow_disk warning leaves no trace in the value and does not fail the reply, while
    // no_vocals_available becomes a flag.
    EXPECT_EQ(*started, (MixStartReply{.alreadyRunning = false, .createdNewMix = true,
                                       .previousName = QStringLiteral("Friday"), .noVocalsAvailable = true}));

    // Absent keys fall back to the member defaults instead of failing.
    const TestSupport::ParsedJson bare(R"({"status":"success"})");
    const auto plain = MixStartReply::fromJson(bare.object());
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(*plain, MixStartReply{});
}

struct MixStartRefused {
    const char* name;
    const char* json;
    const char* field;
};

class MixStartReplyRejects : public ::testing::TestWithParam<MixStartRefused> {};

TEST_P(MixStartReplyRejects, NamesTheMistypedField)
{
    const TestSupport::ParsedJson reply(GetParam().json);
    const auto decoded = MixStartReply::fromJson(reply.object());
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error().code, DecodeError::Code::WrongType);
    EXPECT_EQ(decoded.error().field, GetParam().field);
}

// A bad array entry is reported with its zero-based position: "a" at 0 passes, so {} gives
// warnings[1]. GoogleTest builds test names from the first member, so it must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Replies, MixStartReplyRejects,
    ::testing::Values(MixStartRefused{"running_is_text", R"({"already_running":"yes"})", "already_running"},
                      MixStartRefused{"previous_is_number", R"({"created_new_mix":true,"previous_name":4})", "previous_name"},
                      MixStartRefused{"warning_is_object", R"({"warnings":["a",{}]})", "warnings[1]"},
                      MixStartRefused{"warnings_is_text", R"({"warnings":"no_vocals_available"})", "warnings"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
