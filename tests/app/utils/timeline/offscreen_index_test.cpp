/*
 * Compares an index over a mix with a plain walk through its segments, which serves as the
 * reference. Both answer the same question for a playhead and a window: the next section clip and
 * the next main transition offscreen. The index is asked in two ways, through choose() and through
 * select(), whose kept answers make the order of the calls matter; the windows are therefore run
 * forwards and then backwards on one index. The mixes and windows include ties, overlong lines,
 * infinities and NaN.
 */
#include "utils/timeline/offscreen_index.h"

#include "models/mix/mix_segment_view.h"
#include "support/shuffled_mix.h"
#include "utils/timeline/offscreen_selection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <vector>

namespace {

using TestSupport::indexedLine;
using TestSupport::indexedSegment;
using TestSupport::shuffledMix;

struct MixCase {
    const char* name;
    // Built on demand, so the mixes are made inside the test that uses them and not during static
    // initialisation.
    std::function<QList<MixSegmentView>()> mix;
};

const MixCase kMixes[] = {
    {"empty", [] { return QList<MixSegmentView>(); }},
    {"shuffled_small", [] { return shuffledMix(7, 12); }},
    {"shuffled_long", [] { return shuffledMix(42, 200); }},
    {"ties_on_start_compseg_and_clip",
     [] {
         // The three segments start together at 0, and the section lines at 6. Compseg 1 appears
         // twice, and clip x twice within one segment with different references, so the index has
         // to break ties down to the last criterion exactly as the walk does.
         MixSegmentView first = indexedSegment(QStringLiteral("a"), 0, 8, 3);
         first.sectionVocalLines = {indexedLine(QStringLiteral("y"), 6, 7, QStringLiteral("first")),
                                    indexedLine(QStringLiteral("x"), 6, 7, QStringLiteral("second")),
                                    indexedLine(QStringLiteral("x"), 6, 9, QStringLiteral("third"))};
         first.isTransition = true;
         MixSegmentView second = indexedSegment(QStringLiteral("b"), 0, 8, 1);
         second.sectionVocalLines = {indexedLine(QStringLiteral("z"), 6, 7)};
         second.secondaryMains = {SecondaryMainView{QStringLiteral("c"), false, std::nullopt, 0}};
         MixSegmentView third = indexedSegment(QStringLiteral("d"), 0, 8, 1);
         third.isTransition = true;
         return QList<MixSegmentView>{first, second, third};
     }},
    {"a_line_across_the_whole_mix",
     [] {
         QList<MixSegmentView> mix = shuffledMix(3, 40);
         // The line runs from 2 to 1000 and the next one starts at -50, before the mix. A search
         // by start alone, or one that stops at the first line already over, would miss such
         // spans.
         mix[1].lineVocalLines.append(indexedLine(QStringLiteral("song-1"), 2, 1000));
         mix[2].mainVocalLines.append(indexedLine(QStringLiteral("song-2"), -50, 3));
         return mix;
     }},
    {"unordered_and_endless_values",
     [] {
         // NaN compares false with everything, so it has no place in a sorted order. The index
         // must still give the walk's answer for the lines and the transition holding it, and for
         // the ends at infinity.
         constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
         constexpr double kInf = std::numeric_limits<double>::infinity();
         QList<MixSegmentView> mix = shuffledMix(11, 20);
         mix[3].sectionVocalLines.append(indexedLine(QStringLiteral("song-4"), kNan, 30));
         mix[4].sectionVocalLines.append(indexedLine(QStringLiteral("song-5"), 40, kNan));
         mix[5].startDownbeat = kNan;
         mix[5].isTransition = true;
         mix[6].lineVocalLines.append(indexedLine(QStringLiteral("song-6"), -kInf, 10));
         mix[7].sectionVocalLines.append(indexedLine(QStringLiteral("song-7"), 60, kInf));
         return mix;
     }},
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const MixCase& mix, std::ostream* out)
{
    *out << mix.name;
}

// Both choices come from OffscreenSelection without any state, so the order of the windows cannot
// affect the expected value.
OffscreenIndex::Choice fullWalk(const QList<MixSegmentView>& mix, double now, double windowStart, double windowEnd)
{
    return {OffscreenSelection::nextOffscreenSectionClip(mix, now, windowStart, windowEnd),
            OffscreenSelection::nextOffscreenMainTransition(mix, now, windowStart, windowEnd)};
}

// Windows of a few widths, with the playhead inside, before and after them,
// stepped across the mix by quarter downbeats so that every end lands on span
// boundaries as well as between them.
struct Window {
    double now;
    double start;
    double end;
};

std::vector<Window> sweep(double from, double to)
{
    std::vector<Window> windows;
    // 0.25 is exact in binary, so the steps add up without drift and really hit the quarter
    // positions.
    for (double now = from; now <= to; now += 0.25) {
        // The pairs are distances before and after the playhead. At 20, {1, 6} gives 19..26 around
        // it, {-2, 3} gives 22..23 ahead of it and {4, -1} gives 16..19 behind it.
        for (const auto& [before, after] :
             std::initializer_list<std::pair<double, double>>{{1.0, 6.0}, {0.0, 0.5}, {-2.0, 3.0}, {4.0, -1.0}, {12.5, 30.0}})
            windows.push_back({now, now - before, now + after});
    }
    return windows;
}

class OffscreenIndexMatchesFullWalk : public ::testing::TestWithParam<MixCase> {};

TEST_P(OffscreenIndexMatchesFullWalk, ForEveryWindow)
{
    const QList<MixSegmentView> mix = GetParam().mix();
    OffscreenIndex index(mix);
    // The last segment has to keep a finite start: with NaN as the end the sweep would be empty
    // and the test would pass without checking a window.
    const double end = mix.isEmpty() ? 10 : mix.back().startDownbeat + mix.back().downbeats;
    const std::vector<Window> windows = sweep(-15, end + 15);
    for (const Window& w : windows) {
        const OffscreenIndex::Choice expected = fullWalk(mix, w.now, w.start, w.end);
        EXPECT_EQ(index.choose(w.now, w.start, w.end), expected) << "now " << w.now << " window " << w.start << ".." << w.end;
    }
    // Kept answers, forwards with the playhead as in follow, then backwards.
    for (const Window& w : windows)
        ASSERT_EQ(index.select(w.now, w.start, w.end), fullWalk(mix, w.now, w.start, w.end))
            << "forwards: now " << w.now << " window " << w.start << ".." << w.end;
    // The same index goes on from the last forward answer, so an answer kept for a later window
    // must not leak into an earlier one.
    for (auto w = windows.rbegin(); w != windows.rend(); ++w)
        ASSERT_EQ(index.select(w->now, w->start, w->end), fullWalk(mix, w->now, w->start, w->end))
            << "backwards: now " << w->now << " window " << w->start << ".." << w->end;
}

// GoogleTest accepts letters, digits and underscores in these names and requires them to be
// unique.
INSTANTIATE_TEST_SUITE_P(Mixes, OffscreenIndexMatchesFullWalk, ::testing::ValuesIn(kMixes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OffscreenIndexTest, UnorderedWindowValuesMatchTheFullWalk)
{
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    const QList<MixSegmentView> mix = shuffledMix(5, 30);
    OffscreenIndex index(mix);
    // Each window has NaN in another place, and the ordinary one at the end checks that the
    // answers before it leave nothing behind in the index.
    for (const Window& w : {Window{kNan, 0, 10}, Window{20, kNan, 30}, Window{20, 10, kNan}, Window{20, 10, 30}}) {
        EXPECT_EQ(index.select(w.now, w.start, w.end), fullWalk(mix, w.now, w.start, w.end))
            << "now " << w.now << " window " << w.start << ".." << w.end;
    }
}

}  // namespace
