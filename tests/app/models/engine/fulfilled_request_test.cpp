/*
 * Decodes fulfilled requests and checks the three possible outcomes: a value, no value, or an
 * error. An unusable clip_id means that there is no request to speak of, while a mistyped title or
 * time in a request that has one is an error.
 */
#include "models/engine/fulfilled_request.h"

#include "utils/json_document.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

namespace {

// The outer layer holds a decode error and the inner optional says whether there was a request, so
// callers check both before reading.
Expected<std::optional<FulfilledRequest>, DecodeError> decodeFulfilled(const char* json)
{
    const JsonDocument document = JsonDocument::parse(json);
    EXPECT_TRUE(document.ok());
    return FulfilledRequest::fromJson(document.root());
}

TEST(FulfilledRequestTest, ReadsClipIdAndTime)
{
    const auto integer = decodeFulfilled(R"({"clip_id":"c9","title":" Song ","fulfilled_at":1700000000})");
    ASSERT_TRUE(integer.ok() && integer->has_value());
    EXPECT_EQ((*integer)->clipId(), QStringLiteral("c9"));
    // An integer time is read as a double, just like the real 12.5 below.
    EXPECT_EQ((*integer)->fulfilledAt(), 1700000000.0);

    const auto real = decodeFulfilled(R"({"clip_id":"c9","fulfilled_at":12.5,"title":null})");
    ASSERT_TRUE(real.ok() && real->has_value());
    EXPECT_EQ((*real)->fulfilledAt(), 12.5);

    const auto untimed = decodeFulfilled(R"({"clip_id":"c9"})");
    ASSERT_TRUE(untimed.ok() && untimed->has_value());
    EXPECT_FALSE((*untimed)->fulfilledAt());
    // Adding a display title leaves the value equal to the untitled one.
    EXPECT_EQ((*untimed)->withDisplayTitle(QStringLiteral("Song")), **untimed);
}

TEST(FulfilledRequestTest, WithoutATextClipIdThereIsNoValue)
{
    // The number 4 as clip_id is treated like a missing one and isn't reported as a wrong type.
    for (const char* json : {R"({"title":"x"})", R"({"clip_id":4})", R"({"clip_id":null})"}) {
        SCOPED_TRACE(json);
        const auto decoded = decodeFulfilled(json);
        ASSERT_TRUE(decoded.ok());
        EXPECT_FALSE(decoded->has_value());
    }
}

// Each case has a valid clip_id, so the error can come only from the field it names.
TEST(FulfilledRequestTest, MistypedTitleOrTimeIsAnErrorNamingIt)
{
    const struct {
        const char* json;
        const char* field;
    } cases[] = {{R"({"clip_id":"c","title":3})", "title"}, {R"({"clip_id":"c","fulfilled_at":"soon"})", "fulfilled_at"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto decoded = decodeFulfilled(c.json);
        ASSERT_FALSE(decoded.ok());
        EXPECT_EQ(decoded.error().code, DecodeError::Code::WrongType);
        EXPECT_EQ(decoded.error().field, c.field);
    }
}

}  // namespace
