/*
 * Drives the mix inspector against a simulated engine and checks both what it shows and which
 * requests it sends. A test loads a demo mix into the store, builds the inspector for one selected
 * object, presses buttons found by object name, then reads labels, stores and the frames the
 * simulator received. Tests that never connect to the simulator cover the case without a link.
 * Replies arrive asynchronously, so checks that depend on them wait for a condition first, while
 * checks of immediate effects follow the click directly.
 */
#include "widgets/inspector/mix_inspector.h"

#include "demo_mix.h"
#include "models/mix/regenerate_progress.h"
#include "services/mix/mix_edit_requests.h"
#include "services/mix/mix_store_feed.h"
#include "state/inspector_action_slot.h"
#include "state/regenerate_store.h"
#include "support/engine_link_fixture.h"
#include "support/parsed_json.h"
#include "utils/json_writer.h"
#include "widgets/inspector/inspector_details_section.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using DemoMix::Frame;
using TestSupport::ParsedJson;
using TestSupport::waitUntil;

// Used both in the mix content and in the selection made by vocal(); the two must agree for the
// inspector to find the run.
const QString kSegref = QStringLiteral("seg-7");

// Part 0 (0–16), the transition part 1 (16–24) and part 2 (24–40) with a section vocal run.
std::vector<DemoMix::Section> demoSections()
{
    DemoMix::Section first;
    first.start = 0;
    first.length = 16;
    first.clipId = "song-1";
    first.compsegIndex = 0;
    first.bpm = 120;
    // The switch tests select an alternative of this part by original index 1.
    first.secondaryMains = {"song-8", "song-9"};
    DemoMix::Section bridge;
    bridge.start = 16;
    bridge.length = 8;
    bridge.clipId = "song-1";
    bridge.compsegIndex = 1;
    bridge.isTransition = true;
    // A transition names both songs and both tempos; the ratings test expects the tempos back as
    // "120.0 → 124.0".
    bridge.toClipId = "song-2";
    bridge.fromBpm = 120;
    bridge.toBpm = 124;
    DemoMix::Section later;
    later.start = 24;
    later.length = 16;
    later.clipId = "song-2";
    later.compsegIndex = 2;
    // The tags in the text matter: EngineTextIsNeverReadAsMarkup expects them on screen as typed.
    // The run, 26 to 30, lies inside this part's 24 to 40.
    later.sectionLines = {{"song-5", "<b>Hold</b> on", 26, 30, kSegref.toStdString(), 0, false}};
    return {first, bridge, later};
}

// Selects a main part by its index in demoSections(). Tests that need a transition or an
// alternative song take this and change the kind.
SelectedRollObject part(qint64 index)
{
    SelectedRollObject selected;
    selected.kind = RollObjectKind::compseg;
    selected.compseg = index;
    return selected;
}

// Selects the vocal run of part 2 by lane and segref. The owning part goes along because a swap
// request has to name it.
SelectedRollObject vocal()
{
    SelectedRollObject selected;
    selected.kind = RollObjectKind::vocalRect;
    selected.lane = QStringLiteral("section");
    selected.segref = kSegref;
    selected.owningCompseg = 2;
    return selected;
}

// Holds the stores an inspector works on and the helpers to build, press and read it. The link
// starts out unconnected; a test that needs the engine calls connectToSim() itself.
class MixInspectorTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        // The expanded state is remembered outside the inspector, so a test that opened the
        // details would otherwise change what the next one sees.
        InspectorDetailsSection::setRememberedExpanded(false);
        loadMix([](Frame&) {});
    }

    // Applies the demo mix, changed by `edit`, as a mix view update does.
    template <typename Edit>
    void loadMix(Edit edit)
    {
        const auto sections = demoSections();
        Frame content = DemoMix::mixContent(sections, DemoMix::generatedDirectory(sections), 0);
        edit(content);
        // The feed takes a parsed JSON object, so the edited frame is written to text and read
        // back.
        const ParsedJson parsed(JsonWriter::compact(content));
        MixStoreFeed::applyMixContent(mixStore, parsed.object());
    }

    // Reports playback at a downbeat, which decides which parts count as played: at 20 part 0 is
    // over, part 1 is playing and part 2, from 24, is still ahead.
    void playAt(double downbeat)
    {
        const ParsedJson report(JsonWriter::compact(Frame{{"current_downbeat", downbeat}, {"bpm", 120.0}}));
        MixStoreFeed::applyPlaybackReport(mixStore, report.object(), 0, 0);
    }

    // Builds a fresh inspector in place of any earlier one. Only the widget is new: the stores and
    // the action slot keep their state between calls. To test a change of selection within one
    // inspector, call setSelection() on it instead.
    MixInspector& show(const SelectedRollObject& selected, bool host = true, qreal width = 1280)
    {
        inspector = std::make_unique<MixInspector>(
            MixInspector::Stores{&mixStore, &slot, &requests, &regenerate, nullptr, nullptr}, true);
        inspector->setHost(host);
        inspector->setWindowWidth(width);
        inspector->setSelection(selected, false);
        return *inspector;
    }

    // Returns null when no child has that name, which the tests use to check that something is not
    // shown.
    template <typename T = QWidget>
    T* find(const QString& key)
    {
        return inspector->findChild<T*>(key);
    }

    QPushButton* button(const QString& key) { return find<QPushButton>(key); }

    QString textOf(const QString& key)
    {
        const QLabel* label = find<QLabel>(key);
        return label ? label->text() : QStringLiteral("<none>");
    }

    [[nodiscard]] QStringList labelTexts() const
    {
        QStringList texts;
        for (const QLabel* label : inspector->findChildren<QLabel*>())
            texts.append(label->text());
        return texts;
    }

    // Insists on an enabled button because QPushButton::click() silently does nothing on a
    // disabled one. A failed ASSERT leaves only this helper, so the calling test still runs on.
    void click(const QString& key)
    {
        QPushButton* target = button(key);
        ASSERT_NE(target, nullptr) << key.toStdString();
        ASSERT_TRUE(target->isEnabled()) << key.toStdString();
        target->click();
    }

    // Answers the last request of `action` the engine received.
    void answer(const QString& action, Frame reply)
    {
        // The reply is matched to a received request, so wait until the request has arrived before
        // calling this.
        const auto frames = sim.receivedActions(action);
        ASSERT_FALSE(frames.empty()) << action.toStdString();
        sim.sendReply(sim.lastClient(), frames.back(), std::move(reply));
    }

    InspectorActionSlot slot;
    RegenerateStore regenerate;
    MixEditRequests requests = MixEditRequests::overLink(service);
    // Declared last and so destroyed first, while the slot, requests and regenerate store it
    // points to still exist.
    std::unique_ptr<MixInspector> inspector;
};

// One combination of role and window width, with what should be visible for it: the edit controls,
// the note about a larger device, or neither.
struct EditGate {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    bool host;
    qreal width;
    bool controls;
    bool note;
};

class MixInspectorEditGate : public MixInspectorTest, public ::testing::WithParamInterface<EditGate> {};

// canEdit() has to agree with the buttons on screen, so both are checked against the same
// expectation.
TEST_P(MixInspectorEditGate, EditControlsNeedTheHostInAWideWindow)
{
    show(vocal(), GetParam().host, GetParam().width);
    EXPECT_EQ(button(QStringLiteral("inspector_vocal_advance")) != nullptr, GetParam().controls);
    EXPECT_EQ(button(QStringLiteral("inspector_vocal_extend")) != nullptr, GetParam().controls);
    EXPECT_EQ(find(QStringLiteral("inspector_phone_editing_note")) != nullptr, GetParam().note);
    if (GetParam().note) {
        EXPECT_EQ(textOf(QStringLiteral("inspector_phone_editing_note")), QStringLiteral("Editing needs a tablet or computer."));
    }
    EXPECT_EQ(inspector->canEdit(), GetParam().controls);
}

// The limit is 1280 inclusive, and 1279.9 must not be rounded up to it. A guest gets no note at
// any width, since a larger window would not let a guest edit.
INSTANTIATE_TEST_SUITE_P(Widths, MixInspectorEditGate,
                         ::testing::Values(EditGate{"host_at_1280", true, 1280, true, false},
                                           EditGate{"host_at_1279", true, 1279, false, true},
                                           EditGate{"host_just_below", true, 1279.9, false, true},
                                           EditGate{"guest_wide", false, 1600, false, false},
                                           EditGate{"guest_narrow", false, 800, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MixInspectorTest, EngineDetailFollowsTheAskAndTheReports)
{
    // Set before show(), so the inspector opens with its details expanded and asks at once.
    InspectorDetailsSection::setRememberedExpanded(true);
    show(part(0));
    EXPECT_EQ(textOf(QStringLiteral("inspector_engine_detail_pending")), QStringLiteral("Not connected to the host."))
        << "the ask could not go out without a link";

    connectToSim();
    sim.clearReceived();
    // A second inspector is built now that the link is up, so that its first ask can go out.
    show(part(0));
    EXPECT_EQ(textOf(QStringLiteral("inspector_engine_detail_pending")), QStringLiteral("Loading…"));
    ASSERT_TRUE(waitUntil([this] { return !sim.receivedActions(QStringLiteral("get_engine_state")).empty(); }));

    // Part 0 is selected but the report is about part 2, so the inspector must not present it as
    // detail of the selection.
    MashupObservabilityState other;
    other.compsegIndex = 2;
    mixStore.setMashupState(other);
    EXPECT_EQ(textOf(QStringLiteral("inspector_engine_detail_not_current")),
              QStringLiteral("Details are only available for the part that's playing now."));

    // A default state counts as being about part 0 and lists no vocals, which gives the empty text
    // rather than the "not current" one.
    mixStore.setMashupState(MashupObservabilityState{});
    EXPECT_EQ(textOf(QStringLiteral("inspector_engine_detail_empty")), QStringLiteral("No vocals are playing in this part right now."));

    MashupObservabilityState playing;
    MashupRefView reference;
    reference.clipId = QStringLiteral("song-5");
    reference.stem = QStringLiteral("vocals");
    // Shown in words: -1 becomes "Down 1 semitone".
    reference.shift = -1;
    reference.title = QStringLiteral("Hold On");
    reference.artists = {QStringLiteral("Ada")};
    playing.activeMashupRefs = {reference};
    mixStore.setMashupState(playing);
    ASSERT_NE(find(QStringLiteral("inspector_mash_ref_0")), nullptr);
    const QStringList texts = labelTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Ada - Hold On")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Down 1 semitone")));
}

TEST_F(MixInspectorTest, DetailsOpenedOnceAskAtEveryNewMainPartButNotForAVocal)
{
    connectToSim();
    show(part(0));
    EXPECT_EQ(find(QStringLiteral("inspector_engine_detail_pending")), nullptr) << "nothing until asked";
    // Drops what connecting and showing sent, so the count at the end starts with the toggle.
    sim.clearReceived();
    click(InspectorDetailsSection::kToggleKey);
    EXPECT_EQ(textOf(QStringLiteral("inspector_engine_detail_pending")), QStringLiteral("Loading…"));
    EXPECT_TRUE(InspectorDetailsSection::rememberedExpanded());

    // Opening the details asked once for part 0. The vocal adds no request and part 2 adds the
    // second, which makes two.
    inspector->setSelection(vocal(), false);
    inspector->setSelection(part(2), false);
    // Waits for at least two, then compares exactly, so that a third request which has arrived by
    // then fails the test.
    ASSERT_TRUE(waitUntil([this] { return sim.receivedActions(QStringLiteral("get_engine_state")).size() >= 2; }));
    EXPECT_EQ(sim.receivedActions(QStringLiteral("get_engine_state")).size(), 2u) << "the vocal asked nothing";
}

TEST_F(MixInspectorTest, TransitionRatingsNameEveryCriterion)
{
    loadMix([](Frame& content) {
        // Index 1 is the bridge. One rating key is known and one is not: tempo_rating gets its own
        // name, while mystery_rating must still appear, as "Other rating".
        content["segments"][1]["seam"] = {{"ratings", {{"tempo_rating", 0.5}, {"mystery_rating", 0.25}}},
                                          {"base_rating", 0.72},
                                          {"rated", false},
                                          {"thresholds", {{"secondary_main_display", 0.4}}}};
    });
    SelectedRollObject selected = part(1);
    // The kind is changed because part() selects a main part, and the ratings belong to the
    // transition.
    selected.kind = RollObjectKind::transition;
    show(selected);
    const QStringList texts = labelTexts();
    // Ratings have three decimals (0.5 becomes "0.500"), the base rating and the cutoff two (0.4
    // becomes "0.40"). The 8 downbeats are the bridge's length.
    for (const char* expected : {"Estimated 0.72, unrated", "Tempo", "0.500", "Other rating", "0.250",
                                 "Alternatives cutoff", "0.40", "120.0 → 124.0", "8 downbeats · 15 s"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
}

TEST_F(MixInspectorTest, AlternativeSongNamesOneSongInHeaderAndFacts)
{
    loadMix([](Frame& content) {
        // Two options share the original index; the first is the one shown.
        content["segments"][0]["secondary_mains"] = Frame::array(
            {{{"to_clip_id", "song-8"}, {"is_transition", false}, {"original_index", 1}, {"base_rating", 0.5}},
             {{"to_clip_id", "song-9"}, {"is_transition", true}, {"original_index", 1}}});
    });
    SelectedRollObject selected = part(0);
    selected.kind = RollObjectKind::secondaryMain;
    // Matches both options above. Taking the second would show no "0.50", as it has no rating, and
    // would call the song a transition.
    selected.original = 1;
    show(selected);
    const QStringList texts = labelTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("0.50"))) << "the rating of the first option";
    EXPECT_TRUE(texts.contains(QStringLiteral("No"))) << "the first option is no transition";
    EXPECT_TRUE(texts.contains(QStringLiteral("Part 0")));
    EXPECT_NE(button(QStringLiteral("inspector_switch_main")), nullptr);
}

TEST_F(MixInspectorTest, EngineTextIsNeverReadAsMarkup)
{
    show(vocal());
    EXPECT_TRUE(labelTexts().contains(QStringLiteral("<b>Hold</b> on")));
    // Covers each label, not just the one with tags: QLabel's default format guesses, and would
    // draw "<b>" as bold.
    for (const QLabel* label : inspector->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
}

TEST_F(MixInspectorTest, OneVerbAtATime)
{
    connectToSim();
    // Holds the reply back so that the verb stays running while the second button is pressed.
    sim.withhold(QStringLiteral("dismiss_vocal_rect"));
    show(vocal());
    click(QStringLiteral("inspector_vocal_dismiss"));
    ASSERT_TRUE(waitUntil([this] { return !sim.receivedActions(QStringLiteral("dismiss_vocal_rect")).empty(); }));
    // The reject request goes out without the segref, unlike the swap request, which carries it.
    EXPECT_FALSE(sim.receivedActions(QStringLiteral("dismiss_vocal_rect")).front().contains("segref_id"));

    EXPECT_TRUE(labelTexts().contains(QStringLiteral("Reject…"))) << "the running line";
    // The button stays enabled during the other verb, as click() requires; pressing it explains
    // the refusal instead of sending.
    click(QStringLiteral("inspector_vocal_extend"));
    EXPECT_EQ(textOf(QStringLiteral("inspector_notice")), QStringLiteral("Reject is still running. One change at a time."));
    // There is no event to wait for when nothing should be sent, so the link gets time to deliver
    // a wrong request before the check.
    EngineLinkFixture::settle();
    EXPECT_TRUE(sim.receivedActions(QStringLiteral("extend_vocal_rect")).empty());

    // An "ignored" answer still ends the verb: the slot is freed and the notice gives the reason.
    answer(QStringLiteral("dismiss_vocal_rect"), Frame{{"status", "ignored"}});
    ASSERT_TRUE(waitUntil([this] { return !slot.runningVerb().has_value(); }));
    EXPECT_EQ(textOf(QStringLiteral("inspector_notice")), QStringLiteral("Only the host can change the mix."));
}

TEST_F(MixInspectorTest, AVerbThatCannotBeSentSaysWhyAndFreesTheSlot)
{
    // No connectToSim() here, so the request has no link to go out on.
    show(vocal());
    click(QStringLiteral("inspector_vocal_advance"));
    ASSERT_TRUE(waitUntil([this] { return find(QStringLiteral("inspector_notice")) != nullptr; }));
    EXPECT_TRUE(textOf(QStringLiteral("inspector_notice")).contains(QStringLiteral("switch that vocal")))
        << textOf(QStringLiteral("inspector_notice")).toStdString();
    // If the slot stayed taken, each later verb would be refused as "still running".
    EXPECT_FALSE(slot.runningVerb().has_value());
}

TEST_F(MixInspectorTest, OnlyPartsAheadRegenerateAndAnOptionAppliesBySeed)
{
    connectToSim();
    // Downbeat 20 lies in part 1, so part 0 has been played and part 2 has not started.
    playAt(20);
    show(part(0));
    EXPECT_FALSE(button(QStringLiteral("inspector_regenerate"))->isEnabled());
    EXPECT_TRUE(labelTexts().contains(QStringLiteral("Only parts that haven't played yet can be regenerated.")));

    inspector->setSelection(part(2), false);
    EXPECT_TRUE(button(QStringLiteral("inspector_regenerate"))->isEnabled());
    // "computing" only accepts the job. Its id, p-1, is what later progress events are matched by.
    sim.reply(QStringLiteral("regenerate_compseg"), Frame{{"status", "computing"}, {"progress_event_id", "p-1"}});
    click(QStringLiteral("inspector_regenerate"));
    ASSERT_TRUE(waitUntil([this] { return regenerate.progressEventId().has_value(); }));
    EXPECT_NE(button(QStringLiteral("inspector_regenerate_busy")), nullptr);
    EXPECT_EQ(find(QStringLiteral("inspector_notice")), nullptr) << "computing is no refusal";

    // Index and seed differ on purpose: the row's name and the apply request must use the seed,
    // 41, not the index, 3.
    const ParsedJson done(R"({"progress_event_id":"p-1","stage":"completed","seed_variation_perturbed":false,
        "alternatives_sorted":[{"alternative_index":3,"rng_seed":41,"quality_score":0.8125}]})");
    regenerate.handleProgressEvent(RegenerateProgress::fromJson(done.element()).value());
    ASSERT_NE(find(QStringLiteral("inspector_alt_41")), nullptr);
    EXPECT_TRUE(labelTexts().contains(QStringLiteral("These versions may sound the same.")));
    // 0.8125 is exactly halfway at three decimals and is expected to round up, to 0.813.
    EXPECT_TRUE(labelTexts().contains(QStringLiteral("Quality 0.813")));

    click(QStringLiteral("inspector_alt_apply_41"));
    ASSERT_TRUE(waitUntil([this] { return !sim.receivedActions(QStringLiteral("apply_compseg_alternative")).empty(); }));
    Frame sent = sim.receivedActions(QStringLiteral("apply_compseg_alternative")).front();
    // The seed alone does not name a version; the request also says which regenerate run it came
    // from.
    EXPECT_EQ(sent["progress_event_id"], "p-1");
    EXPECT_EQ(sent["rng_seed"], 41);
}

TEST_F(MixInspectorTest, ACompletedSwapClosesTheAlternativesAndASuccessfulOneKeepsThem)
{
    connectToSim();
    // Three kinds of entry: a usable one, a rejected one that gets a restore button, and one that
    // is no map and must not keep the others from showing. Row names join clip id and segment
    // index, as in "song-6_2".
    const Frame alternatives{{"status", "completed"},
                             {"alternatives",
                              Frame::array({{{"clip_id", "song-6"}, {"segment_index", 2}, {"score", 0.5}},
                                            {{"clip_id", "song-7"}, {"segment_index", 0}, {"rejected", true}},
                                            "not a map"})}};
    sim.reply(QStringLiteral("get_segmentref_alternatives"), alternatives);
    show(vocal());
    click(QStringLiteral("inspector_vocal_alternatives"));
    ASSERT_TRUE(waitUntil([this] { return find(QStringLiteral("inspector_alt_vocal_song-6_2")) != nullptr; }));
    EXPECT_NE(button(QStringLiteral("inspector_alt_restore_song-7_0")), nullptr);

    // Leaving the vocal hides its list and coming back shows it again, without another press of
    // the alternatives button.
    inspector->setSelection(part(0), false);
    EXPECT_EQ(find(QStringLiteral("inspector_alt_vocal_song-6_2")), nullptr) << "the pane belongs to its vocal";
    inspector->setSelection(vocal(), false);
    ASSERT_NE(find(QStringLiteral("inspector_alt_vocal_song-6_2")), nullptr);

    // Looks the row up anew at each press, so it does not rely on a widget from before the last
    // answer.
    const auto use = [this] {
        QPushButton* press = find(QStringLiteral("inspector_alt_vocal_song-6_2"))->findChild<QPushButton*>();
        ASSERT_NE(press, nullptr);
        press->click();
    };
    // Each press gets its own answer: "success" leaves the list open, "completed" closes it.
    sim.replyOnce(QStringLiteral("swap_segmentref"), Frame{{"status", "success"}});
    use();
    // Receiving the request is not enough: the list may only be judged once the answer has been
    // handled and the slot is free.
    ASSERT_TRUE(waitUntil([this] { return sim.receivedActions(QStringLiteral("swap_segmentref")).size() == 1 && !slot.runningVerb(); }));
    EXPECT_NE(find(QStringLiteral("inspector_alt_vocal_song-6_2")), nullptr);

    sim.replyOnce(QStringLiteral("swap_segmentref"), Frame{{"status", "completed"}});
    use();
    ASSERT_TRUE(waitUntil([this] { return find(QStringLiteral("inspector_alt_vocal_song-6_2")) == nullptr; }));
    const Frame swap = sim.receivedActions(QStringLiteral("swap_segmentref")).back();
    // The part index is the vocal's owningCompseg, and the segref is the one from the selection.
    EXPECT_EQ(swap["compseg_index"], 2);
    EXPECT_EQ(swap["new_clip_id"], "song-6");
    EXPECT_EQ(swap["segref_id"], kSegref.toStdString());

    sim.reply(QStringLiteral("advance_mashup_vocal"), Frame{{"status", "success"}});
    click(QStringLiteral("inspector_vocal_advance"));
    ASSERT_TRUE(waitUntil([this] { return !sim.receivedActions(QStringLiteral("advance_mashup_vocal")).empty(); }));
    // Advancing is sent without a part index, although the selection has one.
    EXPECT_FALSE(sim.receivedActions(QStringLiteral("advance_mashup_vocal")).front().contains("compseg_index"));
}

// An engine status for a song switch, with whether the pending mark outlives it and which notice
// it leaves.
struct SwitchAnswer {
    const char* name;
    const char* status;
    // The mark is set at the click. An accepted switch keeps it after the answer; a refused one
    // must clear it, or the timeline would go on showing a switch that is not coming.
    bool pendingStays;
    const char* notice;  // "" for none
};

class MixInspectorSwitch : public MixInspectorTest, public ::testing::WithParamInterface<SwitchAnswer> {};

// Checks the pending mark twice: right after the click, before any answer can count, and again
// once the verb has ended.
TEST_P(MixInspectorSwitch, TheAnswerDecidesThePendingSwitch)
{
    connectToSim();
    sim.reply(QStringLiteral("switch_to_secondary_main"), Frame{{"status", GetParam().status}});
    SelectedRollObject selected = part(0);
    selected.kind = RollObjectKind::secondaryMain;
    selected.original = 1;
    show(selected);
    click(QStringLiteral("inspector_switch_main"));
    EXPECT_EQ(mixStore.switchPendingCompseg(), 0) << "the timeline shows the switch at once";
    ASSERT_TRUE(waitUntil([this] { return !slot.runningVerb().has_value(); }));
    const Frame sent = sim.receivedActions(QStringLiteral("switch_to_secondary_main")).front();
    EXPECT_EQ(sent["compseg_index"], 0);
    // The index sent is the selection's `original`, 1.
    EXPECT_EQ(sent["secondary_index"], 1);
    EXPECT_EQ(mixStore.switchPendingCompseg().has_value(), GetParam().pendingStays);
    if (*GetParam().notice)
        EXPECT_EQ(textOf(QStringLiteral("inspector_notice")), QString::fromUtf8(GetParam().notice));
    else
        EXPECT_EQ(find(QStringLiteral("inspector_notice")), nullptr);
}

// A suggestion counts as accepted just like a success. "ignored" and "error" both take the mark
// back and share one notice.
INSTANTIATE_TEST_SUITE_P(Answers, MixInspectorSwitch,
                         ::testing::Values(SwitchAnswer{"applied", "success", true, ""},
                                           SwitchAnswer{"suggestion", "suggestion", true, ""},
                                           SwitchAnswer{"ignored", "ignored", false, "Couldn't switch songs. Try again."},
                                           SwitchAnswer{"refused", "error", false, "Couldn't switch songs. Try again."}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MixInspectorTest, ASwitchThatCannotBeSentSaysWhy)
{
    SelectedRollObject selected = part(0);
    selected.kind = RollObjectKind::secondaryMain;
    selected.original = 1;
    show(selected);
    click(QStringLiteral("inspector_switch_main"));
    ASSERT_TRUE(waitUntil([this] { return !slot.runningVerb().has_value(); }));
    // The mark set at the click must also be taken back when the request never left.
    EXPECT_FALSE(mixStore.switchPendingCompseg().has_value());
    EXPECT_EQ(textOf(QStringLiteral("inspector_notice")), QStringLiteral("Not connected to the host. Couldn't switch that song."));
}

TEST_F(MixInspectorTest, ARegenerateAnswerOtherThanComputingIsARefusal)
{
    connectToSim();
    show(part(2));
    // "success" would do for other verbs, but here it brings no progress id to follow, so it
    // counts as a refusal.
    sim.reply(QStringLiteral("regenerate_compseg"), Frame{{"status", "success"}});
    click(QStringLiteral("inspector_regenerate"));
    ASSERT_TRUE(waitUntil([this] { return find(QStringLiteral("inspector_notice")) != nullptr; }));
    EXPECT_EQ(textOf(QStringLiteral("inspector_notice")), QStringLiteral("Couldn't regenerate that part. Try again."));
    EXPECT_NE(button(QStringLiteral("inspector_regenerate")), nullptr) << "nothing runs any more";

    sim.reply(QStringLiteral("regenerate_compseg"), Frame{{"status", "computing"}, {"progress_event_id", "p-2"}});
    click(QStringLiteral("inspector_regenerate"));
    // Both conditions are needed: the id shows that the job was accepted, the free slot that the
    // verb itself has ended.
    ASSERT_TRUE(waitUntil([this] { return regenerate.progressEventId().has_value() && !slot.runningVerb(); }));
    // The job fails after it was accepted. The inspector shows its own sentence in a separate
    // label, not the engine's "worker crashed".
    const ParsedJson failed(R"({"progress_event_id":"p-2","stage":"error","error_message":"worker crashed"})");
    regenerate.handleProgressEvent(RegenerateProgress::fromJson(failed.element()).value());
    EXPECT_EQ(textOf(QStringLiteral("inspector_regenerate_error")), QStringLiteral("Couldn't regenerate that part. Try again."));
    EXPECT_EQ(find(QStringLiteral("inspector_notice")), nullptr) << "the new verb cleared the old notice";
}

TEST_F(MixInspectorTest, OutsideTheWindowShowsNoFacts)
{
    show(part(0));
    // The same part again, now with the second argument true: the facts give way to the
    // outside-window text, and only closing remains possible.
    inspector->setSelection(part(0), true);
    EXPECT_NE(find(QStringLiteral("inspector_outside_window")), nullptr);
    EXPECT_EQ(find(InspectorDetailsSection::kToggleKey), nullptr);
    EXPECT_NE(find(QStringLiteral("inspector_close")), nullptr);
}

}  // namespace
