/*
 * Follows a RegenerateStore from start to completion or failure, and checks where
 * RegenerateStoreSlot points when a page's store goes away. The order is startRegenerate, then
 * recordComputingReply with the progress id, then progress events, which count only when their id
 * matches the held one. Events are parsed from JSON and handed to the store directly, without an
 * engine.
 */
#include "state/regenerate_store.h"

#include "models/mix/regenerate_progress.h"
#include "state/regenerate_store_slot.h"

#include "support/parsed_json.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

using TestSupport::ParsedJson;

void progress(RegenerateStore& store, std::string_view json)
{
    const ParsedJson event(json);
    store.handleProgressEvent(RegenerateProgress::fromJson(event.element()).value());
}

TEST(RegenerateStoreTest, ProgressCountsOnlyForTheHeldIdAndStreamedAlternativesSurviveABareCompletion)
{
    RegenerateStore store;
    store.startRegenerate(3);
    progress(store, R"({"progress_event_id":"p1","stage":"alternative_ready","alternative_index":0,"rng_seed":9})");
    EXPECT_TRUE(store.alternatives().isEmpty());  // ahead of the computing reply

    store.recordComputingReply(QStringLiteral("p1"));
    progress(store, R"({"progress_event_id":"p1","stage":"alternative_ready","alternative_index":0,"rng_seed":9})");
    // Another run's id: dropped, so the list holds seeds 9 and 4 and not the 1 sent here.
    progress(store, R"({"progress_event_id":"p0","stage":"alternative_ready","alternative_index":5,"rng_seed":1})");
    progress(store, R"({"progress_event_id":"p1","stage":"alternative_ready","alternative_index":1,"rng_seed":4})");
    // The completion carries no alternatives, so those already streamed must stay.
    progress(store, R"({"progress_event_id":"p1","stage":"completed","seed_variation_perturbed":true})");

    ASSERT_EQ(store.alternatives().size(), 2);
    EXPECT_EQ(store.alternatives().at(0).rngSeed, 9);
    EXPECT_EQ(store.alternatives().at(1).rngSeed, 4);
    EXPECT_TRUE(store.regenerateCompleted());
    EXPECT_FALSE(store.regenerating());
    EXPECT_EQ(store.seedVariationPerturbed(), true);
}

TEST(RegenerateStoreTest, AFailedStageKeepsTheUserSentenceAndTheTechnicalMessage)
{
    struct Case {
        const char* stage;
        const char* message;
    };
    // The first case has an empty error_message, which counts as no message; the second is a stage
    // that isn't known, and it ends the run as a failure too.
    for (const Case& failure : {Case{R"("error")", "regenerate failed (no message)"},
                                Case{R"("exploded")", "unknown regenerate stage: exploded"}}) {
        SCOPED_TRACE(failure.stage);
        RegenerateStore store;
        store.startRegenerate(1);
        store.recordComputingReply(QStringLiteral("p"));
        // The stage strings carry their own JSON quotes, so they are spliced in as they are.
        progress(store, std::string(R"({"progress_event_id":"p","error_message":"","stage":)") + failure.stage + "}");
        EXPECT_EQ(store.regenerateError(), QStringLiteral("Couldn't regenerate that part. Try again."));
        EXPECT_EQ(store.regenerateErrorMessage(), QString::fromUtf8(failure.message));
        EXPECT_FALSE(store.regenerating());

        // Attached after the failure, so it counts just the resets: the first clears the error,
        // the second finds nothing to clear.
        QSignalSpy changed(&store, &RegenerateStore::changed);
        store.reset();
        store.reset();
        EXPECT_EQ(changed.count(), 1);
    }
}

TEST(RegenerateStoreSlotTest, APageStoreThatDiesMidRegenerationLeavesTheSlotOnTheAppWideStore)
{
    RegenerateStore appWide;
    RegenerateStoreSlot slot(&appWide);
    auto page = std::make_unique<RegenerateStore>();
    slot.point(page.get());
    ASSERT_EQ(slot.current(), page.get());

    slot.current()->startRegenerate(6);  // the request goes out from the page
    page.reset();                         // the page closes before the engine answers

    // Ask the slot again: the page store is destroyed, so a pointer kept from before would dangle.
    RegenerateStore* const sink = slot.current();
    ASSERT_EQ(sink, &appWide);
    sink->recordComputingReply(QStringLiteral("late"));  // an idle store takes no progress id
    EXPECT_EQ(appWide.progressEventId(), std::nullopt);
    EXPECT_FALSE(appWide.regenerating());
}

}  // namespace
