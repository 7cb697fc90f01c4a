/*
 * Checks the decoding of queued drops and of the events that report what became of them. Both
 * decoders separate an entry that can't be used, which gives no value, from a key of the wrong
 * type, which gives an error naming that key. The drop tests alter one valid base entry, while the
 * event tests spell out their JSON and pass the arrival time in.
 */
#include "app/models/model_json.h"

#include "models/mix/queued_drop.h"
#include "models/mix/queued_drop_event.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

using ModelJson::changed;
using ModelJson::parsedJson;

namespace {

// A valid entry that each drop test copies or changes in one place, so a different result can be
// put down to that change.
const OrderedJson kDrop = OrderedJson::parse(R"({"drop_id": "d1", "clip_id": "c1", "lane": "vocal",
    "anchor": "next_phrase_end", "queued_at_ts_utc": "2024-05-01T12:00:00Z"})");

Expected<std::optional<QueuedDrop>, DecodeError> dropOf(const OrderedJson& json)
{
    const JsonDocument document = parsedJson(json);
    return QueuedDrop::fromJson(document.root());
}

TEST(QueuedDrop, DecodesEveryLaneAndAnchorSpelling)
{
    for (const char* lane : {"main", "vocal"}) {
        for (const char* anchor : {"next_downbeat", "next_phrase_end", "plus_2", "plus_4", "plus_6"}) {
            SCOPED_TRACE(std::string(lane) + " " + anchor);
            OrderedJson json = kDrop;
            json["lane"] = lane;
            json["anchor"] = anchor;
            const auto drop = dropOf(json);
            ASSERT_TRUE(drop.ok());
            // The expected value is the same for all ten combinations: lane and anchor have to be
            // known spellings, but do not show up in the compared result.
            EXPECT_EQ(*drop, QueuedDrop{"d1"});
        }
    }
}

TEST(QueuedDrop, UnusableOrMistyped)
{
    // In value, std::nullopt stands for a missing key, while nullptr writes a JSON null.
    struct Case {
        const char* name;
        std::string pointer;
        std::optional<OrderedJson> value;
        const char* wrongTypeField;  // empty: no value without an error
    };
    // The type is judged before the content: lane 1 is an error, while "Main" is text with an
    // unknown spelling and gives no value. Spellings are case sensitive. A null time counts as
    // absent and makes the drop unusable, but a numeric time is an error.
    const Case cases[] = {
        {"anchor_unknown", "/anchor", "plus_8", ""},
        {"lane_unknown", "/lane", "Main", ""},
        {"drop_id_missing", "/drop_id", std::nullopt, ""},
        {"queued_at_null", "/queued_at_ts_utc", nullptr, ""},
        {"lane_number", "/lane", 1, "lane"},
        {"drop_id_number", "/drop_id", 7, "drop_id"},
        {"queued_at_number", "/queued_at_ts_utc", 1714564800, "queued_at_ts_utc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto drop = dropOf(changed(kDrop, c.pointer, c.value));
        if (*c.wrongTypeField == '\0') {
            ASSERT_TRUE(drop.ok());
            EXPECT_EQ(*drop, std::nullopt);
        } else {
            ASSERT_FALSE(drop.ok());
            EXPECT_EQ(drop.error().code, DecodeError::Code::WrongType);
            EXPECT_EQ(drop.error().field, c.wrongTypeField);
        }
    }
}

TEST(QueuedDropEvent, DecodesKindsAndKeepsTheArrivalTime)
{
    // A fixed time, so that whole events can be compared; it reaches the event through the
    // argument, not the JSON.
    const QDateTime receivedAt(QDate(2024, 5, 1), QTime(12, 0, 3), Qt::UTC);
    struct Case {
        const char* name;
        const char* json;
        std::optional<QueuedDropEvent> expected;
    };
    // A null reason reads the same as an absent one. An unknown kind or a missing id gives no
    // value, and the call still succeeds.
    const Case cases[] = {
        {"fulfilled", R"({"drop_id": "d1", "event_type": "fulfilled"})",
         QueuedDropEvent{"d1", DropEventKind::fulfilled, std::nullopt, receivedAt}},
        {"skipped_with_reason", R"({"drop_id": "d1", "event_type": "skipped", "reason": "lane busy"})",
         QueuedDropEvent{"d1", DropEventKind::skipped, "lane busy", receivedAt}},
        {"expired", R"({"drop_id": "d2", "event_type": "expired", "reason": null})",
         QueuedDropEvent{"d2", DropEventKind::expired, std::nullopt, receivedAt}},
        {"unknown_kind", R"({"drop_id": "d1", "event_type": "cancelled"})", std::nullopt},
        {"id_missing", R"({"event_type": "fulfilled"})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JsonDocument document = ModelJson::parsed(c.json);
        const auto event = QueuedDropEvent::fromJson(document.root(), receivedAt);
        ASSERT_TRUE(event.ok());
        EXPECT_EQ(*event, c.expected);
    }
}

TEST(QueuedDropEvent, MistypedKeysFail)
{
    // The first member is both the trace label and the key the error must name.
    const std::pair<const char*, const char*> cases[] = {
        {"drop_id", R"({"drop_id": 1, "event_type": "fulfilled"})"},
        {"event_type", R"({"drop_id": "d1", "event_type": true})"},
        {"reason", R"({"drop_id": "d1", "event_type": "skipped", "reason": 4})"},
    };
    for (const auto& [field, json] : cases) {
        SCOPED_TRACE(field);
        const JsonDocument document = ModelJson::parsed(json);
        // The arrival time has no bearing on these failures, so the current time will do.
        const auto event = QueuedDropEvent::fromJson(document.root(), QDateTime::currentDateTime());
        ASSERT_FALSE(event.ok());
        EXPECT_EQ(event.error().field, field);
    }
}

}  // namespace
