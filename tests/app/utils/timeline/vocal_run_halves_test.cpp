/*
 * Compares the halves and runs found through VocalRunHalves and its tables with a plain walk over
 * the whole mix. Each case is a change from one list to another, because halves carry over: a run
 * that comes back may depend on where it was drawn before. Both sides therefore take the first
 * list, then the second, and are compared on the halves of the lane and on the runs touching many
 * windows.
 */
#include "utils/timeline/vocal_run_halves.h"

#include "constants/lane_ids.h"
#include "models/mix/mix_segment_view.h"
#include "support/shuffled_mix.h"
#include "utils/timeline/vocal_runs.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace {

using TestSupport::indexedLine;
using TestSupport::shuffledMix;

// What a build sees of one run: its key, its lines and the half it is drawn in.
struct SeenRun {
    QString key;
    QList<VocalLineView> lines;
    int half = 0;

    bool operator==(const SeenRun&) const = default;
};

void PrintTo(const SeenRun& run, std::ostream* out)
{
    *out << run.key.toStdString() << " (" << run.lines.size() << " lines) half " << run.half;
}

// The lane's runs, spans and halves over the whole mix, the second list's
// halves carried over from the first's.
struct FullWalk {
    QList<VocalRun> runs;
    QList<VocalRunSpan> spans;
    QHash<QString, SublaneHalf> halves;

    // The first assignment starts from no halves and exists just to feed the second. The spans are
    // cleared in between; otherwise runs of the old list would compete for halves with those of
    // the new one.
    FullWalk(const QList<MixSegmentView>& before, const QList<MixSegmentView>& after, const QString& lane)
    {
        for (const VocalRun& run : VocalRuns::vocalRunGroupsForLane(before, lane))
            spans.append(VocalRuns::runSpan(run));
        halves = VocalRuns::assignSublaneHalves({}, spans);
        spans.clear();
        runs = VocalRuns::vocalRunGroupsForLane(after, lane);
        for (const VocalRun& run : runs)
            spans.append(VocalRuns::runSpan(run));
        halves = VocalRuns::assignSublaneHalves(halves, spans);
    }

    [[nodiscard]] std::vector<SeenRun> touching(double from, double to) const
    {
        std::vector<SeenRun> seen;
        for (qsizetype i = 0; i < runs.size(); ++i) {
            // Both ends count as touching: a run from 4 to 8 is seen by the window 8..8. The spans
            // were appended in the order of the runs, so one index serves for both.
            if (spans[i].end >= from && spans[i].start <= to)
                seen.push_back({spans[i].key, runs[i], halves.value(spans[i].key).half});
        }
        return seen;
    }
};

std::vector<SeenRun> touching(const VocalRunHalves& halves, double from, double to)
{
    const VocalRunTable& table = *halves.table();
    std::vector<SeenRun> seen;
    // The order in which the table returns the runs matters too, since the results are compared as
    // sequences.
    for (const qsizetype i : table.runsTouching(from, to)) {
        SeenRun run{table.key(i), {}, halves.half(i)};
        for (const VocalLineView* line : table.run(i))
            run.lines.append(*line);
        seen.push_back(std::move(run));
    }
    return seen;
}

// The same songs and references shuffled again, so that keys come back, move
// and vanish between the two lists; the second list's keys are numbered
// alike, or apart as after the numbers were let go.
struct MixChange {
    const char* name;
    std::function<QList<MixSegmentView>()> before;
    std::function<QList<MixSegmentView>()> after;
    // When true, the second table gets its own VocalRunTexts. A number then no longer stands for
    // the same key in both tables, and the halves have to carry over all the same.
    bool textsNumberedApart = false;
};

const MixChange kChanges[] = {
    {"first_list", [] { return QList<MixSegmentView>(); }, [] { return shuffledMix(7, 60); }},
    {"same_songs_reshuffled", [] { return shuffledMix(7, 60); }, [] { return shuffledMix(8, 70); }},
    {"same_songs_reshuffled_numbered_apart", [] { return shuffledMix(7, 60); }, [] { return shuffledMix(8, 70); }, true},
    {"sections_dropped_from_the_front",
     [] { return shuffledMix(42, 80); },
     [] { return shuffledMix(42, 80).mid(15); }},
    {"to_empty", [] { return shuffledMix(3, 30); }, [] { return QList<MixSegmentView>(); }},
    {"runs_across_the_mix_and_tied_starts",
     [] { return shuffledMix(5, 40); },
     [] {
         // The first line spans 2 to 150 and the second starts at -50, so runs reach far beyond
         // their own segments. Section 9 then gets its lines twice, which makes starts and ends
         // tie.
         QList<MixSegmentView> mix = shuffledMix(5, 40);
         mix[1].sectionVocalLines.append(indexedLine(QStringLiteral("song-1"), 2, 150));
         mix[2].mainVocalLines.prepend(indexedLine(QStringLiteral("song-2"), -50, 3, QStringLiteral("ref-7")));
         mix[9].sectionVocalLines.append(mix[9].sectionVocalLines);
         return mix;
     }},
};

void PrintTo(const MixChange& change, std::ostream* out)
{
    *out << change.name;
}

class VocalRunHalvesMatchFullWalk : public ::testing::TestWithParam<MixChange> {};

TEST_P(VocalRunHalvesMatchFullWalk, ForEveryLaneAndWindow)
{
    const QList<MixSegmentView> before = GetParam().before();
    const QList<MixSegmentView> after = GetParam().after();
    // An empty second list has no last segment to ask; 10 still gives some windows, which must
    // come out empty.
    const double end = after.isEmpty() ? 10 : after.back().startDownbeat + after.back().downbeats;
    for (const QString& lane : LaneIds::kAll) {
        SCOPED_TRACE(lane.toStdString());
        // Made afresh for each lane, so no numbers pass from one lane to the next.
        const auto texts = std::make_shared<VocalRunTexts>();
        VocalRunHalves halves;
        // The order matters: the first update fills the halves that the second carries over. Each
        // table is held through a shared pointer.
        halves.update(std::make_shared<const VocalRunTable>(before, lane, texts));
        halves.update(std::make_shared<const VocalRunTable>(
            after, lane, GetParam().textsNumberedApart ? std::make_shared<VocalRunTexts>() : texts));
        const FullWalk full(before, after, lane);

        // Reduced to key and half, the form in which halves() reports them.
        QHash<QString, int> expectedHalves;
        for (auto it = full.halves.cbegin(); it != full.halves.cend(); ++it)
            expectedHalves.insert(it.key(), it->half);
        EXPECT_EQ(halves.halves(), expectedHalves);
        // Windows of a few widths stepped across the mix by quarter downbeats,
        // so that their ends land on run boundaries as well as between them.
        for (double from = -60; from <= end + 10; from += 0.25) {
            // Width 0 asks for a single point: on a boundary it touches the runs on both sides.
            for (const double width : {0.0, 2.5, 16.0}) {
                // ASSERT stops at the first differing window, which the message names, instead of
                // reporting thousands of them.
                ASSERT_EQ(touching(halves, from, from + width), full.touching(from, from + width))
                    << "window " << from << ".." << from + width;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Mixes, VocalRunHalvesMatchFullWalk, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
