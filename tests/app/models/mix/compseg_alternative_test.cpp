/*
 * Checks two readers of engine JSON that differ in what they refuse. CompsegAlternative yields no
 * value unless its index and seed are integers, and falls back to defaults for its other keys.
 * AffordanceResult turns an odd status into an error status but fails to decode when role or
 * message has the wrong type. The tests also pin the written JSON text, so key order and number
 * form matter.
 */
#include "app/models/model_json.h"

#include "models/mix/affordance_result.h"
#include "models/mix/compseg_alternative.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

using ModelJson::parsed;
using ModelJson::parsedJson;

namespace {

std::optional<CompsegAlternative> alternativeOf(std::string_view json)
{
    const JsonDocument document = parsed(json);
    return CompsegAlternative::fromJson(document.root());
}

TEST(CompsegAlternative, RequiresIntegerIndexAndSeed)
{
    // Integers are taken strictly: 7.0 is refused for the seed although it is a whole number, and
    // so are text and null.
    const std::pair<const char*, const char*> noValue[] = {
        {"seed_real", R"({"alternative_index": 2, "rng_seed": 7.0})"},
        {"index_text", R"({"alternative_index": "2", "rng_seed": 7})"},
        {"seed_missing", R"({"alternative_index": 2})"},
        {"index_null", R"({"alternative_index": null, "rng_seed": 7})"},
        {"not_an_object", R"([2, 7])"},
    };
    for (const auto& [name, json] : noValue) {
        SCOPED_TRACE(name);
        EXPECT_EQ(alternativeOf(json), std::nullopt);
    }
}

TEST(CompsegAlternative, OptionalKeysNeverFailAndRoundTripInOrder)
{
    // The input puts rng_seed first, while the output below starts with alternative_index, so the
    // writer sets its own order. A text wall_s becomes 0.0, and a list is no value for
    // compseg_json, which takes an object.
    const auto lenient = alternativeOf(R"({"rng_seed": 7, "alternative_index": 2, "wall_s": "3",
                                           "quality_score": "high", "compseg_json": [1]})");
    ASSERT_TRUE(lenient.has_value());
    EXPECT_EQ(lenient->wallS, 0.0);
    EXPECT_EQ(lenient->qualityScore, std::nullopt);
    EXPECT_EQ(lenient->compsegJson, std::nullopt);
    EXPECT_EQ(JsonWriter::compact(lenient->toJson()),
              R"({"alternative_index":2,"rng_seed":7,"wall_s":0.0,"quality_score":null,"mean_rating":null,)"
              R"("compseg_json":null})");

    // The nested object must come back untouched: "z" stays ahead of "a", and 1 and 2.0 keep their
    // integer and real forms. wall_s is a real number, so an incoming 2 is written as 2.0.
    const auto full = alternativeOf(R"({"alternative_index": 0, "rng_seed": -5, "wall_s": 2, "quality_score": 0.5,
                                        "mean_rating": 0.25, "compseg_json": {"z": 1, "a": 2.0}})");
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(JsonWriter::compact(full->toJson()),
              R"({"alternative_index":0,"rng_seed":-5,"wall_s":2.0,"quality_score":0.5,"mean_rating":0.25,)"
              R"("compseg_json":{"z":1,"a":2.0}})");
}

TEST(AffordanceResult, StatusFromTheReply)
{
    struct Case {
        const char* name;
        const char* reply;
        AffordanceStatus status;
    };
    // "success" maps to binding. A status that is unknown, missing or not text still gives a
    // readable result with the status error, not a decode failure, and the full reply is kept
    // beside it.
    const Case cases[] = {
        {"success", R"({"status": "success"})", AffordanceStatus::binding},
        {"suggestion", R"({"status": "suggestion", "role": "guest"})", AffordanceStatus::suggestion},
        {"ignored", R"({"status": "ignored", "message": null})", AffordanceStatus::ignored},
        {"unknown", R"({"status": "warming"})", AffordanceStatus::error},
        {"missing", R"({"code": "no_alternative"})", AffordanceStatus::error},
        {"not_text", R"({"status": 1})", AffordanceStatus::error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JsonDocument document = parsed(c.reply);
        const auto result = AffordanceResult::fromResponse(document.root());
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result->status, c.status);
        EXPECT_EQ(result->reply, OrderedJson::parse(c.reply));
    }

    const JsonDocument withRole = parsed(R"({"status": "ignored", "role": "guest", "message": "Hosts only."})");
    const auto result = AffordanceResult::fromResponse(withRole.root());
    EXPECT_EQ(result->role, "guest");
    EXPECT_EQ(result->message, "Hosts only.");
}

TEST(AffordanceResult, NonTextRoleOrMessageFails)
{
    // Only the wrong type is refused here; the "ignored" row above shows that a null message is
    // accepted.
    for (const char* key : {"role", "message"}) {
        SCOPED_TRACE(key);
        const JsonDocument document = parsedJson(OrderedJson{{"status", "success"}, {key, 5}});
        const auto result = AffordanceResult::fromResponse(document.root());
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().field, key);
    }
}

TEST(AffordanceResult, BusyAndTransportFailure)
{
    const AffordanceResult busy = AffordanceResult::busy(QStringLiteral("regenerate"));
    EXPECT_EQ(busy.status, AffordanceStatus::busy);
    EXPECT_EQ(busy.role, std::nullopt);
    EXPECT_EQ(JsonWriter::compact(busy.reply->get()), R"({"held_by":"regenerate"})");
    // With no known holder the reply still carries held_by, as null.
    EXPECT_EQ(JsonWriter::compact(AffordanceResult::busy(std::nullopt).reply->get()), R"({"held_by":null})");

    EXPECT_EQ(AffordanceResult::transportFailed().status, AffordanceStatus::transportFailed);
    // No answer arrived, so there is no reply at all, unlike busy, which builds one of its own.
    EXPECT_EQ(AffordanceResult::transportFailed().reply, std::nullopt);
}

}  // namespace
