/*
 * Checks the texts, colours and play button state that plain functions derive from a
 * CurrentMixCardInputs value, with no widget involved. Most tests start from healthy() and change
 * a few fields, so the expected result depends on just those fields. The status table sends each
 * changed input through lineOf() to one of four line functions and compares both the sentence and
 * the colour. Rows that set several fields at once pin down which rule wins.
 */
#include "widgets/home_mix/current_mix_card_copy.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace CurrentMixCardCopy;

// A connected host with a healthy, reachable engine whose audio is open.
CurrentMixCardInputs healthy()
{
    // Fields not set here keep their defaults, and the table relies on that: "nothing_built"
    // changes nothing and expects the text for a mix that isn't running.
    CurrentMixCardInputs in;
    in.hasStatus = true;
    in.connected = true;
    in.engineReachable = true;
    in.isPlaying = false;
    in.audioState = QStringLiteral("ready");
    in.streamOpen = true;
    in.audioHealth = QStringLiteral("healthy");
    return in;
}

TEST(CurrentMixCardCopyTest, NamesTheMixItsLengthAndWhatItIsChecking)
{
    // Both values end in a half to pin the rounding: 15.5 gives 16 and 2.5 gives 3. Rounding
    // halves to the even number would also give 16 for the first, but 2 for the second.
    EXPECT_EQ(lengthText(1, 15.5), QStringLiteral("1 segment · 16 downbeats"));
    EXPECT_EQ(lengthText(3, 2.5), QStringLiteral("3 segments · 3 downbeats")) << "halves round away from zero";
    // With no segments the downbeats are left out, although 40 are passed in.
    EXPECT_EQ(lengthText(0, 40), QStringLiteral("No parts yet"));
    EXPECT_EQ(nameText(std::nullopt), QStringLiteral("Unnamed mix"));
    // The name comes back unescaped, tags included, so a label that shows it has to be set to
    // plain text.
    EXPECT_EQ(nameText(QStringLiteral("<b>Friday</b>")), QStringLiteral("<b>Friday</b>"));
    // A count of 0 drops the bracketed part and 1 takes the singular. When the first argument is
    // false the count is ignored, so 250 doesn't appear.
    EXPECT_EQ(checkingText(true, 0), QStringLiteral("Reading your music…"));
    EXPECT_EQ(checkingText(true, 1), QStringLiteral("Reading your music (1 song)…"));
    EXPECT_EQ(checkingText(true, 250), QStringLiteral("Reading your music (250 songs)…"));
    EXPECT_EQ(checkingText(false, 250), QStringLiteral("Checking the mix…"));
}

TEST(CurrentMixCardCopyTest, ThemeAndLaneChips)
{
    // The same inputs are changed step by step, so each check also depends on the fields set above
    // it.
    CurrentMixCardInputs in = healthy();
    ThemeChip chip = themeChip(in);
    EXPECT_EQ(chip.text, QStringLiteral("No theme"));
    EXPECT_TRUE(chip.anchorEnabled);
    // Nothing else has changed since the check above, so the posture alone turns the anchor off.
    in.posture = QStringLiteral("main_only_host");
    EXPECT_FALSE(themeChip(in).anchorEnabled);

    // Two problems hold at once here: the embedding failed and the evidence is "none". The failure
    // decides the text, the mark and the tooltip.
    in.themeDescription = QStringLiteral("rainy day");
    in.themeEmbeddingFailed = true;
    in.steeringEvidence = QStringLiteral("none");
    chip = themeChip(in);
    EXPECT_EQ(chip.text, QStringLiteral("rainy day (not applied)")) << "not applied wins over no songs match";
    EXPECT_EQ(chip.mark, ThemeMark::warning);
    EXPECT_EQ(chip.tooltip, QStringLiteral("Couldn't apply the theme. The mix is choosing songs without it."));

    // With the failure gone, the "none" evidence decides the suffix. The tooltip first explains
    // the situation and then adds a sentence with the number from shortfallClips, so 2 gives "2
    // songs are".
    in.themeEmbeddingFailed = false;
    in.posture = QStringLiteral("fast_start");
    in.shortfallClips = 2;
    in.shortfallCode = QStringLiteral("embeddings_missing");
    chip = themeChip(in);
    EXPECT_EQ(chip.text, QStringLiteral("rainy day (no songs match)"));
    EXPECT_EQ(chip.tooltip, QStringLiteral("These songs are still getting ready. The theme starts applying as they finish. "
                                           "2 songs are missing the analysis a theme needs."));
    // The shortfall fields are still set from the step above, but full evidence overrides them: no
    // suffix, a sparkle and no tooltip at all.
    in.steeringEvidence = QStringLiteral("full");
    chip = themeChip(in);
    EXPECT_EQ(chip.text, QStringLiteral("rainy day"));
    EXPECT_EQ(chip.mark, ThemeMark::sparkle);
    EXPECT_FALSE(chip.tooltip.has_value());

    const QString lane = QStringLiteral("Main songs");
    // An unset list and an empty one differ: unset shows "…", while empty is a real choice that
    // means everything. Named playlists take the place of the lane's label, and the third
    // argument, when given, takes the place of the names.
    EXPECT_EQ(laneChipText(lane, std::nullopt, std::nullopt), QStringLiteral("Main songs: …"));
    EXPECT_EQ(laneChipText(lane, QStringList{}, std::nullopt), QStringLiteral("Main songs: Everything"));
    EXPECT_EQ(laneChipText(lane, QStringList{QStringLiteral("Chill"), QStringLiteral("Focus")}, std::nullopt),
              QStringLiteral("Chill, Focus"));
    EXPECT_EQ(laneChipText(lane, QStringList{QStringLiteral("Chill")}, QStringLiteral("Switching…")),
              QStringLiteral("Switching…"));
}

// One row of the status lines: the inputs changed from `healthy()` and what each line then says.
struct StatusCase {
    const char* name;
    std::function<void(CurrentMixCardInputs&)> change;
    const char* line;  // "ready", "generation", "audio" or "playback"
    QRgb color;
    QString sentence;
};

StatusLine lineOf(const StatusCase& row, const CurrentMixCardInputs& in)
{
    // Copied into a std::string so that == compares the characters and not the pointers.
    const std::string which = row.line;
    if (which == "ready")
        return readyLine(in);
    if (which == "generation")
        return generationLine(in);
    if (which == "audio")
        return audioLine(in);
    // Any other value of `line` ends up here, so a misspelled one would be checked against the
    // playback line.
    return playbackLine(in).line;
}

TEST(CurrentMixCardCopyTest, StatusLinesFollowTheirRulesInOrder)
{
    // Each row starts from a connected, paused engine with an open, healthy output. When a rule is
    // added or moved, the rows with two or more changed fields are the ones that show whether the
    // order still holds.
    const StatusCase cases[] = {
        {"ready", [](auto&) {}, "ready", kFine, QStringLiteral("Ready to generate")},
        {"blocked", [](auto& in) { in.readyBlocker = QStringLiteral("no mix-ready songs yet"); }, "ready", kUnsure,
         QStringLiteral("Not ready to generate: no mix-ready songs yet")},
        {"nothing_built", [](auto&) {}, "generation", kIdle, QStringLiteral("Nothing is built yet. Press New mix to start.")},
        {"status_unavailable", [](auto& in) { in.statusUnavailable = true; }, "generation", kUnsure,
         QStringLiteral("Can't tell if the mix is building.")},
        {"building", [](auto& in) { in.mixRunning = in.generating = true; }, "generation", kFine,
         QStringLiteral("Building the mix ahead.")},
        {"built_ahead", [](auto& in) { in.mixRunning = true; }, "generation", kFine,
         QStringLiteral("Enough of the mix is built to keep playing.")},
        {"not_started", [](auto& in) { in.startRefused = true; }, "generation", kIdle,
         QStringLiteral("The mix isn't building yet. It starts when Quorbel is ready.")},
        {"waking_10s_is_not_slow",
         [](auto& in) {
             // The limit is exclusive: exactly 10.0 seconds still gives the short sentence.
             in.audioState = QStringLiteral("waking");
             in.audioWakingSeconds = 10.0;
         },
         "audio", kUnsure, QStringLiteral("Waking audio…")},
        {"waking_10_1s_is_slow",
         [](auto& in) {
             // A tenth of a second over the limit is enough for the longer sentence; the colour
             // stays the same.
             in.audioState = QStringLiteral("waking");
             in.audioWakingSeconds = 10.1;
         },
         "audio", kUnsure, QStringLiteral("Still waking audio on this computer…")},
        {"waking_elsewhere_slow",
         [](auto& in) {
             // Well past the limit, so the slow sentence applies, and engineOnAnotherMachine only
             // swaps "this computer" for "your computer".
             in.audioState = QStringLiteral("waking");
             in.audioWakingSeconds = 30.0;
             in.engineOnAnotherMachine = true;
         },
         "audio", kUnsure, QStringLiteral("Still waking audio on your computer…")},
        {"restarting", [](auto& in) { in.audioHealth = QStringLiteral("restarting"); }, "audio", kUnsure,
         QStringLiteral("Audio engine restarting…")},
        {"lost", [](auto& in) { in.audioState = QStringLiteral("lost"); }, "audio", kBroken,
         QStringLiteral("Lost the audio output. Press Reconnect.")},
        {"parked_can_wake", [](auto& in) { in.audioState = QStringLiteral("parked"); }, "audio", kFine,
         QStringLiteral("Audio is asleep. Press Play to wake it.")},
        {"degraded", [](auto& in) { in.outputDegraded = true; }, "audio", kBroken,
         QStringLiteral("No audio device found. Plug one in, then press Reconnect.")},
        {"not_open", [](auto& in) { in.streamOpen = false; }, "audio", kBroken,
         QStringLiteral("The audio output isn't open. Press Reconnect.")},
        {"open_unknown_is_not_closed", [](auto& in) { in.streamOpen.reset(); }, "audio", kFine,
         QStringLiteral("Audio engine ready")},
        {"dropout", [](auto& in) { in.audioDropoutActive = true; }, "audio", kUnsure,
         QStringLiteral("Audio cut out. Waiting for it to come back.")},
        {"unreachable", [](auto& in) { in.engineReachable = false; }, "audio", kUnsure,
         QStringLiteral("Can't reach the audio engine.")},
        {"playing_unknown", [](auto& in) { in.isPlaying.reset(); }, "playback", kUnsure,
         QStringLiteral("Can't tell if it's playing.")},
        {"paused", [](auto&) {}, "playback", kIdle, QStringLiteral("Paused")},
        {"parked_closed_is_not_silent",
         [](auto& in) {
             // A closed stream on its own gives a kBroken audio line in the "not_open" row.
             // Together with a parked output it is expected, so the playback line still says
             // "Playing".
             in.isPlaying = true;
             in.audioState = QStringLiteral("parked");
             in.streamOpen = false;
         },
         "playback", kFine, QStringLiteral("Playing")},
        {"silent",
         [](auto& in) {
             // Differs from the "playing" row below only in streamDead, which turns the same line
             // from kFine to kBroken.
             in.isPlaying = true;
             in.streamDead = true;
         },
         "playback", kBroken, QStringLiteral("Playing, but no sound is coming out.")},
        {"interrupted",
         [](auto& in) {
             // The same dropout gives different colours on the two lines: kUnsure for the audio in
             // the "dropout" row and kIdle for the playback here.
             in.isPlaying = true;
             in.audioDropoutActive = true;
         },
         "playback", kIdle, QStringLiteral("Audio interrupted")},
        {"playing", [](auto& in) { in.isPlaying = true; }, "playback", kFine, QStringLiteral("Playing")},
    };
    for (const StatusCase& row : cases) {
        SCOPED_TRACE(row.name);
        // Each row edits its own fresh copy, so no change carries over to the next row and the
        // rows can be reordered freely.
        CurrentMixCardInputs in = healthy();
        row.change(in);
        const StatusLine line = lineOf(row, in);
        EXPECT_EQ(line.sentence, row.sentence);
        EXPECT_EQ(line.color, row.color);
    }
}

TEST(CurrentMixCardCopyTest, ThePlayButtonWhileWaking)
{
    // isPlaying stays false throughout this test, so the button's state here comes from the audio
    // state and playQueued, not from sound already playing.
    CurrentMixCardInputs in = healthy();
    in.audioState = QStringLiteral("waking");
    in.playQueued = true;
    PlaybackLine line = playbackLine(in);
    EXPECT_TRUE(line.showPause);
    EXPECT_TRUE(line.enabled);
    EXPECT_TRUE(line.waking);
    EXPECT_EQ(line.tooltip, QStringLiteral("Pause"));

    // Without a queued play there is nothing to pause, and waking audio can't start one yet, so
    // the button is disabled and its tooltip gives the reason.
    in.playQueued = false;
    line = playbackLine(in);
    EXPECT_FALSE(line.showPause);
    EXPECT_FALSE(line.enabled);
    EXPECT_EQ(line.tooltip, QStringLiteral("The audio engine isn't ready yet"));

    in = healthy();
    // The other fields still describe a healthy engine, so statusUnavailable alone is enough to
    // disable the button.
    in.statusUnavailable = true;
    EXPECT_FALSE(playbackLine(in).enabled) << "not ready while the status is unavailable";
    in = healthy();
    EXPECT_TRUE(playbackLine(in).enabled);
    EXPECT_EQ(playbackLine(in).tooltip, QStringLiteral("Play"));
}

}  // namespace
