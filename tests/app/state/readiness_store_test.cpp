#include "state/readiness_store.h"

#include "support/parsed_json.h"
#include "utils/format_error.h"

#include <QSignalSpy>

#include <gtest/gtest.h>
#include <simdjson.h>

namespace {

using TestSupport::ParsedJson;

constexpr const char* kFull = R"({"status":"success","readiness":{"total":40.9,"metadata_ready":30,"mix_ready":20,
    "lyrics_complete":10,"lyrics_pending":2,"lyrics_failed":1,"errored":0,"main_ready":18}})";

TEST(ReadinessStoreTest, AMalformedRollupChangesNothing)
{
    ReadinessStore store;
    const ParsedJson good(kFull);
    store.ingestReadinessReply(good.object());
    EXPECT_EQ(store.total(), 40) << "a real count is truncated";
    EXPECT_TRUE(store.hydrated());

    QSignalSpy changed(&store, &ReadinessStore::changed);
    const ParsedJson bad(R"({"status":"success","readiness":{"total":"40","metadata_ready":1,"mix_ready":1,
        "lyrics_complete":1,"lyrics_pending":1,"lyrics_failed":1,"errored":1}})");
    try {
        store.ingestReadinessReply(bad.object());
        FAIL() << "a text count was read";
    } catch (const FormatError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("get_readiness `readiness.total` missing or not an int (got 40)"));
    }
    const ParsedJson lateBad(R"({"status":"success","readiness":{"total":41,"metadata_ready":1,"mix_ready":1}})");
    EXPECT_THROW(store.ingestReadinessReply(lateBad.object()), FormatError);
    EXPECT_EQ(store.total(), 40);
    EXPECT_EQ(store.metadataReady(), 30) << "counts before the faulty one are not kept either";
    EXPECT_EQ(changed.count(), 0);
}

TEST(ReadinessStoreTest, AWarmingReplyWithOnlyATotalLeavesHydrationAlone)
{
    ReadinessStore store;
    const ParsedJson warming(R"({"status":"success","warming":true,"readiness":{"total":40}})");
    store.ingestReadinessReply(warming.object());
    EXPECT_EQ(store.total(), 40);
    EXPECT_TRUE(store.warming());
    EXPECT_FALSE(store.hydrated());

    const ParsedJson snapshot(R"({"total":41,"metadata_ready":3,"mix_ready":2})");
    store.ingestRollupSnapshot(snapshot.object());
    EXPECT_FALSE(store.warming()) << "a snapshot ends the warming";
    EXPECT_TRUE(store.hydrated());
}

TEST(ReadinessStoreTest, LibraryRowsNotifyOnlyForAChangeAndResetForgetsThem)
{
    ReadinessStore store;
    QSignalSpy changed(&store, &ReadinessStore::changed);
    const ParsedJson rows(R"({"a":{"clip_id":"x","is_mix_ready":true},"b":{"clip_id":"","is_mix_ready":true},
        "c":{"clip_id":"y","is_mix_ready":"yes"}})");
    const QList<simdjson::dom::object> objects{rows.object()["a"].get_object().value_unsafe(),
                                               rows.object()["b"].get_object().value_unsafe(),
                                               rows.object()["c"].get_object().value_unsafe()};
    store.ingestLibraryReadiness(objects);
    store.ingestLibraryReadiness(objects);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(store.clipMixReady().size(), 1);
    store.reset();
    store.reset();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(store.clipMixReady().isEmpty());
}

}  // namespace
