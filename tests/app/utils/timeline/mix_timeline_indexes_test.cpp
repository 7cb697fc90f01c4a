/*
 * Checks that the halves a build chooses for the vocal runs are those the rows would have chosen
 * themselves. Control goes round in a loop: the builder reads what the rows last published,
 * chooses tables and halves for the next list, the rows take them and publish again. The second
 * test fixes when a row may take the builder's halves and when it has to choose its own. Whether
 * they were taken shows in the shared pointer, whether they are right in the values.
 */
#include "utils/timeline/mix_timeline_indexes.h"

#include "constants/lane_ids.h"
#include "models/mix/mix_segment_view.h"
#include "support/shuffled_mix.h"
#include "utils/timeline/shown_run_halves.h"
#include "utils/timeline/vocal_run_halves.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using TestSupport::shuffledMix;

constexpr int kLanes = int(LaneIds::kAll.size());

// The rows of a timeline: one `VocalRunHalves` per lane, publishing what
// they show after each update, as the display list's builder does.
struct Rows {
    std::vector<VocalRunHalves> lanes = std::vector<VocalRunHalves>(std::size_t(kLanes));
    ShownRunHalves shown;

    // Publishing comes after the update, so that the next build carries over from the table and
    // halves this list left in the rows. Were it skipped, the builder would start from an older
    // state than the rows hold.
    void take(const MixTimelineIndexes& indexes)
    {
        for (int lane = 0; lane < kLanes; ++lane) {
            VocalRunHalves& row = lanes[std::size_t(lane)];
            row.update(indexes.runTables[std::size_t(lane)], indexes.runHalves[std::size_t(lane)].get());
            shown.publish(lane, row.sharedTable(), row.halvesByRun());
        }
    }
};

TEST(MixTimelineIndexes, HalvesAreChosenAsTheRowsShowingTheListBeforeWouldChooseThem)
{
    // The third list has its front sections dropped and the last is empty, so the rows also go
    // through losing runs and losing them all.
    const QList<MixSegmentView> mixes[] = {shuffledMix(7, 60), shuffledMix(8, 70), shuffledMix(42, 80).mid(15), {}};
    MixTimelineIndexBuilder builder;
    Rows rows;
    // Rows that choose every halves themselves, through the same lists.
    std::vector<VocalRunHalves> choosingThemselves;
    // These rows see the same tables but are not offered the builder's halves. They live across
    // the lists, because their choice for one list depends on the one before.
    choosingThemselves.resize(std::size_t(kLanes));
    for (const QList<MixSegmentView>& mix : mixes) {
        SCOPED_TRACE(mix.size());
        const std::shared_ptr<const MixTimelineIndexes> indexes = builder.build(mix, &rows.shown);
        rows.take(*indexes);
        for (std::size_t lane = 0; lane < std::size_t(kLanes); ++lane) {
            SCOPED_TRACE(LaneIds::kAll[lane].toStdString());
            choosingThemselves[lane].update(indexes->runTables[lane]);
            // Taken, not chosen again.
            EXPECT_EQ(rows.lanes[lane].halvesByRun(), indexes->runHalves[lane]->halves);
            EXPECT_EQ(rows.lanes[lane].halves(), choosingThemselves[lane].halves());
        }
    }
}

TEST(MixTimelineIndexes, ARowTakesHalvesOnlyWhenItHoldsWhatTheyWereChosenFrom)
{
    const std::size_t lane = 1;
    MixTimelineIndexBuilder builder;
    // These rows start empty, so their first build has nothing to carry over; the table and halves
    // they end up with are the starting point for carriedOver.
    Rows shown;
    shown.take(*builder.build(shuffledMix(5, 40), &shown.shown));
    const std::shared_ptr<const VocalRunTable> shownTable = shown.lanes[lane].sharedTable();
    const std::shared_ptr<const std::vector<int>> shownHalves = shown.lanes[lane].halvesByRun();
    const std::shared_ptr<const MixTimelineIndexes> carriedOver = builder.build(shuffledMix(6, 50), &shown.shown);
    const std::shared_ptr<const MixTimelineIndexes> fromNothing = MixTimelineIndexBuilder().build(shuffledMix(6, 50));
    // The shared pointer keeps this table alive after the temporary builder and its result are
    // gone.
    const std::shared_ptr<const VocalRunTable> otherTable = MixTimelineIndexBuilder().build(shuffledMix(9, 30))->runTables[lane];

    struct Case {
        const char* name;
        std::function<void(VocalRunHalves&)> holdBefore;
        // A plain pointer is enough, since carriedOver and fromNothing outlive the cases.
        const MixTimelineIndexes* chosen;
        bool taken;
    };
    // Taking depends on the very halves the row holds. resume() hands it the published pair, so
    // the carried-over halves fit. update(shownTable) reaches the same table with a halves vector
    // of the row's own, and that already rules them out.
    const Case cases[] = {
        {"a_new_row_takes_halves_chosen_from_nothing", [](VocalRunHalves&) {}, fromNothing.get(), true},
        {"a_new_row_starts_afresh_instead_of_carrying_over", [](VocalRunHalves&) {}, carriedOver.get(), false},
        {"a_row_takes_halves_carried_over_from_what_it_shows",
         [&](VocalRunHalves& row) { row.resume(shownTable, shownHalves); }, carriedOver.get(), true},
        {"a_row_with_halves_of_its_own_for_that_table_chooses_itself",
         [&](VocalRunHalves& row) { row.update(shownTable); }, carriedOver.get(), false},
        {"a_row_showing_another_table_chooses_itself", [&](VocalRunHalves& row) { row.update(otherTable); },
         carriedOver.get(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<const VocalRunTable>& next = c.chosen->runTables[lane];
        VocalRunHalves row;
        c.holdBefore(row);
        VocalRunHalves choosingItself;
        // Both rows get the same history, so they differ in nothing but the offer made to the
        // first.
        c.holdBefore(choosingItself);
        row.update(next, c.chosen->runHalves[lane].get());
        choosingItself.update(next);
        // Identity tells whether the offer was taken; the values below must agree either way.
        EXPECT_EQ(row.halvesByRun() == c.chosen->runHalves[lane]->halves, c.taken);
        EXPECT_EQ(*row.halvesByRun(), *choosingItself.halvesByRun());
    }
}

}  // namespace
