/*
 * Checks how the mix limit block is read and how unreadable blocks are logged. Limit, count and
 * last index must be numbers or there is no status at all; the other fields fall back to defaults.
 * Each decode goes through one MixLimitReadWarnings object, which remembers the problems already
 * seen until it is reset, so a block that arrives repeatedly broken is logged once.
 */
#include "app/models/model_json.h"

#include "models/mix/mix_limit_status.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

using ModelJson::parsed;

namespace {

// GoogleTest builds a new fixture for each test, so the warnings start empty in each one and then
// carry over between the decodes inside it.
class MixLimitStatusTest : public ::testing::Test {
protected:
    std::optional<MixLimitStatus> decode(std::string_view json)
    {
        const JsonDocument document = parsed(json);
        return MixLimitStatus::fromWire(document.root(), _warnings);
    }

    MixLimitReadWarnings _warnings;
};

TEST_F(MixLimitStatusTest, ReadsEveryField)
{
    const auto status = decode(R"({"limit": 30.0, "compseg_count": 28, "last_index": 27, "playhead_index": 20,
        "compsegs_remaining": 6.9, "near_limit": true, "at_limit": false, "at_end": true,
        "play_disabled_reason": "at_end", "play_disabled_message": "The mix has ended.", "near_limit_window": 4})");
    ASSERT_TRUE(status.has_value());
    // Reals are cut to whole numbers: 30.0 becomes 30 and the remaining count of 6.9 becomes 6.
    const MixLimitStatus expected{30, 28, 27, 20, 6, true, false, true, "at_end", "The mix has ended.", 4};
    EXPECT_EQ(*status, expected);
    EXPECT_EQ(status->toString(), "MixLimitStatus(limit: 30, count: 28, remaining: 6, near: true, atEnd: true)");
    EXPECT_TRUE(_warnings.logged().isEmpty());
}

TEST_F(MixLimitStatusTest, OptionalFieldsAreLenient)
{
    const auto status = decode(R"({"limit": 30, "compseg_count": 21, "last_index": 20, "playhead_index": 5.0,
        "near_limit": "true", "at_end": 1, "play_disabled_reason": 5, "play_disabled_message": null,
        "near_limit_window": "4"})");
    ASSERT_TRUE(status.has_value());
    // compsegs_remaining is missing from the block, so it is worked out as 20 - 5 = 15. Below, the
    // text playhead reads as 0 and the result is 20 - 0 = 20.
    EXPECT_EQ(status->compsegsRemaining, 15);  // last index minus playhead index
    // Flags take only the JSON literals, so the text "true" and the number 1 both read as false.
    EXPECT_FALSE(status->nearLimit);
    EXPECT_FALSE(status->atEnd);
    EXPECT_EQ(status->playDisabledReason, std::nullopt);
    EXPECT_EQ(status->playDisabledMessage, std::nullopt);
    EXPECT_EQ(status->nearLimitWindow, 0);

    const auto noPlayhead = decode(R"({"limit": 30, "compseg_count": 21, "last_index": 20, "playhead_index": "5"})");
    EXPECT_EQ(noPlayhead->playheadIndex, 0);
    EXPECT_EQ(noPlayhead->compsegsRemaining, 20);
}

TEST_F(MixLimitStatusTest, EqualityAndHashCoverEveryField)
{
    const MixLimitStatus base{30, 28, 27, 20, 7, true, false, false, "near", "Almost done.", 4};
    MixLimitStatus otherMessage = base;
    otherMessage.playDisabledMessage = "Nearly done.";
    EXPECT_NE(base, otherMessage);
    EXPECT_NE(qHash(base), qHash(otherMessage));
    MixLimitStatus noReason = base;
    // An absent reason must hash differently from the reason "near".
    noReason.playDisabledReason.reset();
    EXPECT_NE(qHash(base), qHash(noReason));
    EXPECT_EQ(qHash(base), qHash(MixLimitStatus(base)));
}

TEST_F(MixLimitStatusTest, UnreadableBlocksAreNoneAndNameTheProblem)
{
    struct Case {
        const char* name;
        const char* json;
        QString problem;
    };
    // The problem text gives the type of all three required fields, the good ones too. A missing
    // key and a null key both show as null, and 30.5 is listed as real although a real limit is
    // accepted.
    const Case cases[] = {
        {"not_an_object", R"([30, 28, 27])", "not a map: array"},
        {"limit_as_text", R"({"limit": "30", "compseg_count": 28, "last_index": 27})",
         "limit=string compseg_count=integer last_index=integer"},
        {"count_null_index_missing", R"({"limit": 30.5, "compseg_count": null})",
         "limit=real compseg_count=null last_index=null"},
        {"index_bool", R"({"limit": 30, "compseg_count": 28, "last_index": true})",
         "limit=integer compseg_count=integer last_index=boolean"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the reset, earlier rows' problems would still be in the list compared below.
        _warnings.reset();
        EXPECT_EQ(decode(c.json), std::nullopt);
        EXPECT_EQ(_warnings.logged(), QStringList{c.problem});
    }
    // A null or absent block is an ordinary "no status" and logs nothing.
    _warnings.reset();
    EXPECT_EQ(decode("null"), std::nullopt);
    EXPECT_EQ(MixLimitStatus::fromWire(std::nullopt, _warnings), std::nullopt);
    EXPECT_TRUE(_warnings.logged().isEmpty());
}

TEST_F(MixLimitStatusTest, EachProblemIsLoggedOncePerConnection)
{
    const char* badLimit = R"({"limit": "30", "compseg_count": 28, "last_index": 27})";
    // Three identical failures leave one entry, because the problem text is what gets remembered.
    // The list block after them is a different problem and adds a second entry.
    for (int heartbeat = 0; heartbeat < 3; ++heartbeat)
        EXPECT_EQ(decode(badLimit), std::nullopt);
    EXPECT_EQ(decode("[]"), std::nullopt);
    EXPECT_EQ(_warnings.logged(),
              (QStringList{"limit=string compseg_count=integer last_index=integer", "not a map: array"}));

    _warnings.reset();  // a new connection
    // After the reset a problem seen before counts as new once more, and then is known again.
    EXPECT_TRUE(_warnings.firstSighting("not a map: array"));
    EXPECT_FALSE(_warnings.firstSighting("not a map: array"));
}

}  // namespace
