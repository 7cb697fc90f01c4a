/*
 * Checks the decoding of saved mix entries and of notices about restoring a mix. Neither decoder
 * reports errors: an entry that lacks what it needs gives no value, and a bad optional member is
 * left empty or replaced by a fallback. A mix needs only a name, a notice needs a mix name and a
 * message. Timestamps get a table of their own, since their accepted forms vary most.
 */
#include "app/models/model_json.h"

#include "models/mix/mix_restore_notice.h"
#include "models/mix/saved_mix.h"

#include <QTimeZone>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

using ModelJson::parsed;

namespace {

std::optional<SavedMix> savedMixOf(std::string_view json)
{
    const JsonDocument document = parsed(json);
    return SavedMix::fromJson(document.root());
}

TEST(SavedMix, DecodesAnEntry)
{
    const auto mix = savedMixOf(R"({"name": "friday", "display_name": "Friday night", "theme": "disco",
        "updated_at": "2024-05-01T18:30:15.123456+02:00", "compseg_count": 12, "created_at": "garbage",
        "has_envelope": true})");
    ASSERT_TRUE(mix.has_value());
    EXPECT_EQ(mix->name, "friday");
    EXPECT_EQ(mix->displayName, "Friday night");
    EXPECT_EQ(mix->theme, "disco");
    EXPECT_EQ(mix->compsegCount, 12);
    ASSERT_TRUE(mix->updatedAt.has_value());
    // Compared in UTC: 18:30:15 at +02:00 is 16:30:15, and the fraction .123456 is cut to 123
    // milliseconds. The unreadable created_at does no harm.
    EXPECT_EQ(mix->updatedAt->toUTC(), QDateTime(QDate(2024, 5, 1), QTime(16, 30, 15, 123), Qt::UTC));
}

TEST(SavedMix, LenientFieldsAndUnusableEntries)
{
    // Each optional member is bad in its own way. An empty display name falls back to the name,
    // and 12.0 is refused as a count because it is written as a real number, although its value is
    // whole.
    const auto sparse = savedMixOf(R"({"name": "friday", "display_name": "", "theme": 3, "compseg_count": 12.0,
                                       "updated_at": "last week"})");
    ASSERT_TRUE(sparse.has_value());
    EXPECT_EQ(sparse->displayName, "friday");
    EXPECT_EQ(sparse->theme, "");
    EXPECT_EQ(sparse->compsegCount, std::nullopt);
    EXPECT_EQ(sparse->updatedAt, std::nullopt);

    for (const char* json : {R"({"name": ""})", R"({"name": 4})", R"({"display_name": "x"})", R"("friday")"}) {
        SCOPED_TRACE(json);
        EXPECT_EQ(savedMixOf(json), std::nullopt);
    }
}

TEST(SavedMix, UpdatedAtFollowsIso8601)
{
    struct Case {
        const char* text;
        std::optional<QDateTime> expected;
    };
    // Text without an offset is taken as local time, and a date alone means midnight. The offset
    // -0530 is -(5 * 3600 + 30 * 60) = -19800 seconds. Dates and hours that don't exist are
    // refused rather than rolled over, and an offset needs a time before it.
    const Case cases[] = {
        {"2024-05-01", QDateTime(QDate(2024, 5, 1), QTime(0, 0), Qt::LocalTime)},
        {"2024-05-01T08:09", QDateTime(QDate(2024, 5, 1), QTime(8, 9), Qt::LocalTime)},
        {"2024-05-01 08:09:10.5", QDateTime(QDate(2024, 5, 1), QTime(8, 9, 10, 500), Qt::LocalTime)},
        {"2024-05-01T08:09:10Z", QDateTime(QDate(2024, 5, 1), QTime(8, 9, 10), Qt::UTC)},
        {"2024-05-01T08:09:10-0530", QDateTime(QDate(2024, 5, 1), QTime(8, 9, 10), QTimeZone(-19800))},
        {"2024-02-30", std::nullopt},
        {"2024-05-01T25:00", std::nullopt},
        {"2024-05-01Z", std::nullopt},
        {"01/05/2024", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto mix = savedMixOf(OrderedJson{{"name", "m"}, {"updated_at", c.text}}.dump());
        ASSERT_TRUE(mix.has_value());
        EXPECT_EQ(mix->updatedAt, c.expected);
    }
}

TEST(MixRestoreNotice, NeedsANameAndAMessage)
{
    // The empty folder must come back as no value, not as empty text.
    const JsonDocument full = parsed(R"({"kind": "mix_unreadable", "mix_name": "friday", "message": "Unreadable.",
                                         "kept_as": "friday.bak", "folder": ""})");
    EXPECT_EQ(MixRestoreNotice::fromWire(full.root()),
              (MixRestoreNotice{"mix_unreadable", "friday", "Unreadable.", "friday.bak", std::nullopt}));

    // A kind of the wrong type is dropped, but the notice survives because its name and message
    // are usable.
    const JsonDocument oddKind = parsed(R"({"kind": 3, "mix_name": "friday", "message": "Gone."})");
    EXPECT_EQ(MixRestoreNotice::fromWire(oddKind.root())->kind, std::nullopt);

    for (const char* json : {R"({"mix_name": "friday", "message": ""})", R"({"mix_name": "", "message": "x"})",
                             R"({"message": "x"})", R"(["friday"])"}) {
        SCOPED_TRACE(json);
        const JsonDocument document = parsed(json);
        EXPECT_EQ(MixRestoreNotice::fromWire(document.root()), std::nullopt);
    }
    // An absent value may be passed straight in and gives no notice.
    EXPECT_EQ(MixRestoreNotice::fromWire(std::nullopt), std::nullopt);
}

}  // namespace
