/*
 * Pins down how a selected object in the roll outlives reloads of the mix. The tests select an
 * object and hand reresolve successive lists of loaded parts, as a moving window would. The result
 * depends on whether the object is found and on where its part lies against the lowest loaded one.
 * A signal spy counts notifications on the way, since a reload that changes nothing must stay
 * silent.
 */
#include "state/roll_selection.h"

#include "models/mix/mix_segment_view.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Parts are eight downbeats long and start at compseg times eight, so neighbours touch: part 3
// covers 24 to 32 and part 4 starts at 32.
MixSegmentView part(qint64 compseg, const QString& clip, bool transition = false)
{
    MixSegmentView segment;
    segment.compsegIndex = compseg;
    segment.instrumentalClipId = clip;
    segment.isTransition = transition;
    segment.startDownbeat = double(compseg) * 8;
    segment.downbeats = 8;
    return segment;
}

SelectedRollObject transitionAt(qint64 compseg, const QString& clip)
{
    SelectedRollObject object;
    object.kind = RollObjectKind::transition;
    object.compseg = compseg;
    object.mainClip = clip;
    object.label = QStringLiteral("Artist - ") + clip;
    return object;
}

TEST(RollSelectionTest, SelectingTheSameObjectAgainNotifiesNobody)
{
    RollSelection selection;
    QSignalSpy changed(&selection, &RollSelection::changed);
    SelectedRollObject object = transitionAt(3, QStringLiteral("song-c"));
    selection.select(object);
    object.label = QStringLiteral("another label");  // the label does not make it another object
    object.owningCompseg = 9;
    selection.select(object);
    EXPECT_EQ(changed.count(), 1);

    // Only the kind differs from the current selection, which is enough to make it another object.
    SelectedRollObject other = object;
    other.kind = RollObjectKind::compseg;
    selection.select(other);
    EXPECT_EQ(changed.count(), 2);
    selection.clear();
    selection.clear();
    EXPECT_EQ(changed.count(), 3);
    EXPECT_FALSE(selection.selected());
}

TEST(RollSelectionTest, ReresolveKeepsAPartBeforeTheWindowAndReportsAVanishedOneOnce)
{
    RollSelection selection;
    EXPECT_EQ(selection.reresolve({part(3, "song-c", true)}), SelectionReresolve::none);
    selection.select(transitionAt(3, QStringLiteral("song-c")));
    // The spy is attached after the select, so the counts below come from reresolve alone.
    QSignalSpy changed(&selection, &RollSelection::changed);

    EXPECT_EQ(selection.reresolve({part(2, "song-b"), part(3, "song-c", true)}), SelectionReresolve::present);
    EXPECT_EQ(changed.count(), 0);

    // The engine's window moved on: the lowest loaded part is 4, so part 3 is still in the mix.
    EXPECT_EQ(selection.reresolve({part(4, "song-d"), part(5, "song-e")}), SelectionReresolve::outsideWindow);
    EXPECT_TRUE(selection.outsideWindow());
    EXPECT_TRUE(selection.selected());
    EXPECT_EQ(selection.reresolve({part(4, "song-d")}), SelectionReresolve::outsideWindow);
    EXPECT_EQ(changed.count(), 1) << "staying outside the window is no news";

    // Coming back into the window notifies too, because the outside flag flips back.
    EXPECT_EQ(selection.reresolve({part(3, "song-c", true)}), SelectionReresolve::present);
    EXPECT_FALSE(selection.outsideWindow());
    EXPECT_EQ(changed.count(), 2);

    // Part 3 is now another song: the selection left the mix.
    EXPECT_EQ(selection.reresolve({part(2, "song-b"), part(3, "song-x", true)}), SelectionReresolve::vanished);
    // Part 3 is loaded and still a transition, but its clip is song-x instead of song-c. With part
    // 2 as the lowest loaded one, the window cannot explain the absence, so the selection is
    // dropped.
    EXPECT_FALSE(selection.selected());
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(selection.takeVanishedLabel(), QStringLiteral("Artist - song-c"));
    EXPECT_EQ(selection.takeVanishedLabel(), std::nullopt);
    EXPECT_EQ(changed.count(), 3) << "taking the label does not notify";
}

TEST(RollSelectionTest, AVocalRunIsFoundInItsLaneAndPlacedByItsOwningPart)
{
    MixSegmentView owning = part(6, "song-f");
    VocalLineView line;
    line.clipId = QStringLiteral("voc");
    line.segrefId = QStringLiteral("ref-1");
    owning.sectionVocalLines = {line};

    SelectedRollObject object;
    object.kind = RollObjectKind::vocalRect;
    object.lane = QStringLiteral("section");
    object.segref = QStringLiteral("ref-1");
    object.owningCompseg = 6;
    EXPECT_TRUE(object.existsIn({owning}));
    object.lane = QStringLiteral("line");
    EXPECT_FALSE(object.existsIn({owning})) << "the line lane's list does not hold it";

    RollSelection selection;
    object.lane = QStringLiteral("section");
    selection.select(object);
    // compseg is not set on this object, so its place comes from owningCompseg 6: a window
    // starting at 7 has passed it, while one starting at 5 has not.
    EXPECT_EQ(selection.reresolve({part(7, "song-g")}), SelectionReresolve::outsideWindow);
    EXPECT_EQ(selection.reresolve({part(5, "song-e")}), SelectionReresolve::vanished);
}

TEST(RollSelectionTest, TextFormsNameEveryIdentifyingField)
{
    SelectedRollObject object;
    object.kind = RollObjectKind::secondaryMain;
    object.compseg = 4;
    object.original = 1;
    object.mainClip = QStringLiteral("song-d");
    // Unset fields are printed as null rather than left out. The label and owningCompseg, which do
    // not decide identity, are absent from the text.
    EXPECT_EQ(object.toText(), QStringLiteral("SelectedRollObject(RollObjectKind.secondaryMain, compseg=4, original=1, "
                                              "lane=null, segref=null, mainClip=song-d)"));
}

}  // namespace
