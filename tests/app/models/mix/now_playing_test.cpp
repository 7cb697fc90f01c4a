/*
 * Checks which song and which vocals are found for a downbeat in a list of mix segments. Small
 * builders make segments and vocal lines with only the members the lookup needs, and a single
 * table pairs each segment list and downbeat with the expected result. The song comes from the
 * segment under the downbeat, while vocals are matched by their own ranges, so the two can come
 * from different segments.
 */
#include "models/mix/now_playing.h"

#include <gtest/gtest.h>

namespace {

// Takes an end position, whereas segment() takes a length; mixing them up shifts the ranges in the
// table.
VocalLineView vocal(const char* clipId, double start, double end)
{
    VocalLineView line;
    line.clipId = QString::fromUtf8(clipId);
    line.startDownbeat = start;
    line.endDownbeat = end;
    return line;
}

MixSegmentView segment(double start, double downbeats, const char* clipId)
{
    MixSegmentView view;
    view.startDownbeat = start;
    view.downbeats = downbeats;
    view.instrumentalClipId = QString::fromUtf8(clipId);
    return view;
}

// The clip in from becomes the instrumental, which is the song shown when to holds no value.
MixSegmentView transition(double start, double downbeats, const char* from, std::optional<QString> to)
{
    MixSegmentView view = segment(start, downbeats, from);
    view.isTransition = true;
    view.toClipId = std::move(to);
    return view;
}

MixSegmentView withVocals(MixSegmentView view, QList<VocalLineView> section, QList<VocalLineView> line)
{
    view.sectionVocalLines = std::move(section);
    view.lineVocalLines = std::move(line);
    return view;
}

TEST(NowPlaying, FindsTheSongsUnderTheDownbeat)
{
    // Covers downbeats 0 to 8 and 12 to 20. Starts are included and ends are not, so 8 falls in
    // the gap and 20 is already past the last segment.
    const QList<MixSegmentView> withGap{
        withVocals(segment(0, 8, "a"), {vocal("va", 0, 8)}, {vocal("la", 0, 8)}),
        segment(12, 8, "b"),
    };
    struct Case {
        const char* name;
        QList<MixSegmentView> segments;
        double downbeat;
        NowPlaying expected;
    };
    // Expected values are in the order song, section vocal, line vocal. At downbeat 10, "early" (0
    // to 16) gives way to "late" (8 to 16) because no line vocal has been found and the walk goes
    // on. With v1 and l1 both found in the first segment, the walk ends there and v2 and l2 are
    // not used, yet the song is still b from the second segment.
    const Case cases[] = {
        {"no_segments", {}, 3, {}},
        {"in_a_gap_no_song_even_with_a_vocal_match",
         {segment(0, 8, "a"), withVocals(segment(12, 8, "b"), {vocal("v", 0, 20)}, {})}, 10,
         {std::nullopt, QStringLiteral("v"), std::nullopt}},
        {"past_the_end", withGap, 20, {}},
        {"on_a_segment_end_belongs_to_the_next", {segment(0, 8, "a"), segment(8, 8, "b")}, 8,
         {QStringLiteral("b"), std::nullopt, std::nullopt}},
        {"transition_with_a_target_shows_the_song_mixed_in",
         {transition(0, 8, "from", QStringLiteral("to"))}, 2, {QStringLiteral("to"), std::nullopt, std::nullopt}},
        {"transition_without_a_target_shows_its_instrumental", {transition(0, 8, "from", std::nullopt)}, 2,
         {QStringLiteral("from"), std::nullopt, std::nullopt}},
        {"all_three_lanes", withGap, 4, {QStringLiteral("a"), QStringLiteral("va"), QStringLiteral("la")}},
        {"a_vocal_end_is_excluded", withGap, 8, {}},
        {"only_a_line_vocal", {withVocals(segment(0, 8, "a"), {}, {vocal("l", 2, 6)})}, 3,
         {QStringLiteral("a"), std::nullopt, QStringLiteral("l")}},
        {"a_later_segment_match_replaces_an_earlier_one",
         {withVocals(segment(0, 8, "a"), {vocal("early", 0, 16)}, {}),
          withVocals(segment(8, 8, "b"), {vocal("late", 8, 16)}, {})},
         10, {QStringLiteral("b"), QStringLiteral("late"), std::nullopt}},
        {"the_walk_stops_once_both_are_set",
         {withVocals(segment(0, 8, "a"), {vocal("v1", 0, 16)}, {vocal("l1", 0, 16)}),
          withVocals(segment(8, 8, "b"), {vocal("v2", 8, 16)}, {vocal("l2", 8, 16)})},
         10, {QStringLiteral("b"), QStringLiteral("v1"), QStringLiteral("l1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NowPlaying::from(c.segments, c.downbeat), c.expected);
    }
}

}  // namespace
