/*
 * Checks how a plan intent is decoded from JSON and how its target is turned into display lines.
 * Decoding has three outcomes: an intent, no value when the entry can't be used, and an error when
 * created_at has the wrong type. The display test builds intents directly, so it depends only on
 * the target and the label functions passed in.
 */
#include "app/models/model_json.h"

#include "models/mix/plan_intent_view.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

using ModelJson::parsed;

namespace {

// The document is destroyed on return, so the decoded intent must not refer to its memory.
Expected<std::optional<PlanIntentView>, DecodeError> decodeIntent(std::string_view json)
{
    const JsonDocument document = parsed(json);
    return PlanIntentView::fromJson(document.root());
}

TEST(PlanIntentView, DecodesAnIntent)
{
    const auto decoded = decodeIntent(R"({"intent_id": "i1", "type": "energy_span", "binding": "hard",
                                    "target": {"energy": "H", "from_downbeat": 8}, "created_at": 1700000000.5})");
    ASSERT_TRUE(decoded.ok());
    ASSERT_TRUE(decoded->has_value());
    const PlanIntentView& intent = **decoded;
    EXPECT_EQ(intent.intentId, "i1");
    EXPECT_EQ(intent.type, "energy_span");
    EXPECT_EQ(intent.binding, "hard");
    // Comparing the written text also checks that the target keeps its keys in the order they
    // arrived.
    EXPECT_EQ(JsonWriter::compact(*intent.target), R"({"energy":"H","from_downbeat":8})");
}

TEST(PlanIntentView, UnusableIntentsAreNoValue)
{
    // An entry without a usable id or type is dropped quietly, even when the id is a number. The
    // last case also has a bad created_at and still gives no error, so the id and type decide
    // first.
    const std::pair<const char*, const char*> cases[] = {
        {"not_an_object", R"(["i1", "avoid"])"},
        {"id_missing", R"({"type": "avoid"})"},
        {"id_empty", R"({"intent_id": "", "type": "avoid"})"},
        {"id_number", R"({"intent_id": 4, "type": "avoid"})"},
        {"type_empty", R"({"intent_id": "i1", "type": ""})"},
        {"type_null", R"({"intent_id": "i1", "type": null, "created_at": "never"})"},
    };
    for (const auto& [name, json] : cases) {
        SCOPED_TRACE(name);
        const auto decoded = decodeIntent(json);
        ASSERT_TRUE(decoded.ok());
        EXPECT_FALSE(decoded->has_value());
    }
}

TEST(PlanIntentView, LenientBindingAndTargetButStrictCreatedAt)
{
    // A binding of the wrong type reads as empty text and a target that is no object becomes an
    // empty object, so neither costs the intent.
    const auto lenient = decodeIntent(R"({"intent_id": "i1", "type": "theme_region", "binding": 5, "target": [1]})");
    ASSERT_TRUE(lenient.ok());
    ASSERT_TRUE(lenient->has_value());
    EXPECT_EQ((*lenient)->binding, "");
    EXPECT_EQ((*lenient)->target, OrderedJson::object());

    const auto badCreatedAt = decodeIntent(R"({"intent_id": "i1", "type": "avoid", "created_at": "yesterday"})");
    ASSERT_FALSE(badCreatedAt.ok());
    EXPECT_EQ(badCreatedAt.error().code, DecodeError::Code::WrongType);
    EXPECT_EQ(badCreatedAt.error().field, "created_at");
}

TEST(PlanIntentView, TargetLines)
{
    // The labels add a prefix, so the expected lines show which values go through a label function
    // and that the id or code is trimmed beforehand: "  c1 " gives "Song c1". Artist and theme are
    // shown without one.
    const PlanIntentView::Label clipLabel = [](const QString& id) { return QStringLiteral("Song ") + id; };
    const PlanIntentView::Label energyLabel = [](const QString& code) { return QStringLiteral("Energy ") + code; };
    struct Case {
        const char* name;
        const char* target;
        QStringList lines;
    };
    // Lines follow a fixed order, whatever the key order: song, artist, theme, energy, downbeats.
    // Downbeats need both ends as numbers and show at most one decimal, so 16.25 becomes 16.3 and
    // 12.0 becomes 12. Blank or mistyped values add no line.
    const Case cases[] = {
        {"clip_energy_span", R"({"clip_id": "  c1 ", "energy": "H", "from_downbeat": 8, "to_downbeat": 12.5})",
         {"Song c1", "Energy H", "Downbeats 8 to 12.5"}},
        {"whole_real_written_whole", R"({"from_downbeat": 8, "to_downbeat": 12.0})", {"Downbeats 8 to 12"}},
        {"one_decimal_place", R"({"from_downbeat": 16.25, "to_downbeat": 17.5})", {"Downbeats 16.3 to 17.5"}},
        {"one_downbeat_only", R"({"from_downbeat": 8})", {}},
        {"downbeat_as_text", R"({"from_downbeat": "8", "to_downbeat": 12})", {}},
        {"all_in_order", R"({"theme": " rain ", "artist": "Ana", "energy": " L", "clip_id": "c2"})",
         {"Song c2", "Ana", "rain", "Energy L"}},
        {"blank_and_mistyped_skipped", R"({"clip_id": "   ", "artist": 3, "theme": "", "energy": null})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlanIntentView intent{"i1", "energy_span", "soft", OrderedJson::parse(c.target)};
        EXPECT_EQ(intent.targetLines(clipLabel, energyLabel), c.lines);
    }
}

}  // namespace
