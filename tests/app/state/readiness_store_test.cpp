/*
 * Checks how ReadinessStore takes in counts from engine replies and rollup snapshots, and per-clip
 * readiness from library rows. Replies are parsed into a ReadinessRollup before the store sees
 * them, so a parse error leaves the held counts untouched. The changed signal is spied on to show
 * that refused replies, repeated rows and a second reset are silent.
 */
#include "state/readiness_store.h"

#include "models/library/clip_mix_readiness.h"
#include "models/library/readiness_rollup.h"
#include "models/library/readiness_snapshot.h"

#include "support/parsed_json.h"
#include "utils/format_error.h"

#include <QSignalSpy>

#include <gtest/gtest.h>
#include <simdjson.h>

namespace {

using TestSupport::ParsedJson;

// A get_readiness reply read as the library feed reads it; a reply it cannot
// read throws the feed's `FormatError`.
void ingestReply(ReadinessStore& store, const ParsedJson& reply)
{
    Expected<ReadinessRollup, FormatError> rollup = ReadinessRollup::fromReply(reply.element());
    if (!rollup)
        throw rollup.error();
    store.ingestReadinessReply(rollup.value());
}

constexpr const char* kFull = R"({"status":"success","readiness":{"total":40.9,"metadata_ready":30,"mix_ready":20,
    "lyrics_complete":10,"lyrics_pending":2,"lyrics_failed":1,"errored":0,"main_ready":18}})";

TEST(ReadinessStoreTest, AMalformedRollupChangesNothing)
{
    ReadinessStore store;
    const ParsedJson good(kFull);
    ingestReply(store, good);
    EXPECT_EQ(store.total(), 40) << "a real count is truncated";
    EXPECT_TRUE(store.hydrated());

    QSignalSpy changed(&store, &ReadinessStore::changed);
    // Only the total is wrong here, as text instead of a number, so the error names that field.
    const ParsedJson bad(R"({"status":"success","readiness":{"total":"40","metadata_ready":1,"mix_ready":1,
        "lyrics_complete":1,"lyrics_pending":1,"lyrics_failed":1,"errored":1}})");
    try {
        ingestReply(store, bad);
        FAIL() << "a text count was read";
    } catch (const FormatError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("get_readiness `readiness.total` missing or not an int (got 40)"));
    }
    // The first three counts are good and the lyrics counts are missing, so the failure comes
    // after a readable total of 41, which must not reach the store.
    const ParsedJson lateBad(R"({"status":"success","readiness":{"total":41,"metadata_ready":1,"mix_ready":1}})");
    EXPECT_THROW(ingestReply(store, lateBad), FormatError);
    EXPECT_EQ(store.total(), 40);
    EXPECT_EQ(store.metadataReady(), 30) << "counts before the faulty one are not kept either";
    EXPECT_EQ(changed.count(), 0);
}

TEST(ReadinessStoreTest, AWarmingReplyWithOnlyATotalLeavesHydrationAlone)
{
    ReadinessStore store;
    // The warming flag is what lets a reply carry a total alone; without it, missing counts are
    // refused, as in the test above.
    const ParsedJson warming(R"({"status":"success","warming":true,"readiness":{"total":40}})");
    ingestReply(store, warming);
    EXPECT_EQ(store.total(), 40);
    EXPECT_TRUE(store.warming());
    EXPECT_FALSE(store.hydrated());

    const ParsedJson snapshot(R"({"total":41,"metadata_ready":3,"mix_ready":2})");
    store.ingestRollupSnapshot(ReadinessSnapshot::fromJson(snapshot.object()).value());
    EXPECT_FALSE(store.warming()) << "a snapshot ends the warming";
    EXPECT_TRUE(store.hydrated());
}

TEST(ReadinessStoreTest, LibraryRowsNotifyOnlyForAChangeAndResetForgetsThem)
{
    ReadinessStore store;
    QSignalSpy changed(&store, &ReadinessStore::changed);
    // Of three rows one counts: an empty clip id and a readiness given as text are dropped.
    const ParsedJson rows(R"({"clips":[{"clip_id":"x","is_mix_ready":true},{"clip_id":"","is_mix_ready":true},
        {"clip_id":"y","is_mix_ready":"yes"}]})");
    const QList<ClipMixReadiness> objects = ClipMixReadiness::fromRows(rows.object()["clips"].get_array().value_unsafe());
    store.ingestLibraryReadiness(objects);
    store.ingestLibraryReadiness(objects);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(store.clipMixReady().size(), 1);
    store.reset();
    // Nothing is left to clear, so the second reset is silent and the count is 1 for the rows plus
    // 1 for the first reset.
    store.reset();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(store.clipMixReady().isEmpty());
}

}  // namespace
