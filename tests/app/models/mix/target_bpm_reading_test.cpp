/*
 * Checks how a reply's target tempo decodes into a mode and an optional number. Each row's JSON is
 * parsed, the reading is built from the document's root, and the result is compared either with a
 * whole expected reading or with an error code and field name.
 */
#include "models/mix/target_bpm_reading.h"

#include "utils/json_document.h"

#include <gtest/gtest.h>
#include <simdjson.h>

namespace {

using Code = DecodeError::Code;

TEST(TargetBpmReading, StrictReadsKeepTheLenientDefaults)
{
    // A missing mode follows from the tempo: 120 gives "fixed", while null or no key at all gives
    // "auto" with no number.
    const struct {
        const char* json;
        TargetBpmReading reading;
    } cases[] = {
        {R"({"status":"success","mode":"fixed","target_bpm":128})", {QStringLiteral("fixed"), 128.0}},
        {R"({"status":"success","target_bpm":120})", {QStringLiteral("fixed"), 120.0}},
        {R"({"status":"success","target_bpm":null})", {QStringLiteral("auto"), std::nullopt}},
        {R"({"status":"success","mode":"auto","target_bpm":null})", {QStringLiteral("auto"), std::nullopt}},
        {R"({"status":"success"})", {QStringLiteral("auto"), std::nullopt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const JsonDocument document = JsonDocument::parse(c.json);
        const auto reading = TargetBpmReading::fromJson(document.root());
        // Fatal on failure, because the next line dereferences the result.
        ASSERT_TRUE(reading.ok());
        EXPECT_EQ(*reading, c.reading);
    }
}

TEST(TargetBpmReading, StrictReadsNameTheWrongField)
{
    // In the second row the tempo is valid, so the error has to come from the mode. An array root
    // has no member to blame and is reported as "(root)".
    const struct {
        const char* json;
        Code code;
        const char* field;
    } cases[] = {
        {R"({"target_bpm":"fast"})", Code::WrongType, "target_bpm"},
        {R"({"target_bpm":120,"mode":1})", Code::WrongType, "mode"},
        {R"([120])", Code::WrongType, "(root)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const JsonDocument document = JsonDocument::parse(c.json);
        const auto reading = TargetBpmReading::fromJson(document.root());
        ASSERT_FALSE(reading.ok());
        EXPECT_EQ(reading.error().code, c.code);
        EXPECT_EQ(reading.error().field, c.field);
    }
}

}  // namespace
