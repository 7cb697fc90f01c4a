/*
 * Turns one CurrentMixCardInputs value into the card's sentences, colours, marks and button
 * states, through free functions that keep no state and can be called in any order. The status
 * lines are ladders of tests, so the order of the tests is the priority of the messages: the first
 * match hides those after it. The audio and playback lines share canWakeParked(), so the sentence
 * about sleeping audio and the Play button follow the same rule. An empty optional means unknown,
 * and the small helpers at the top read it as no match or as false.
 */
#include "widgets/home_mix/current_mix_card_copy.h"

#include "generated/product_copy.h"
#include "utils/steering_copy.h"

#include <cmath>

namespace CurrentMixCardCopy {

namespace {

// Waking counts as slow only above this value: at exactly 10 the plain waking sentence still
// shows, at 10.5 the "Still waking" one.
constexpr double kSlowWakeSeconds = 10;
// Used for both the lost state and a dead stream, so the two give the same advice.
const QString kReconnectLost = QStringLiteral("Lost the audio output. Press Reconnect.");

// An empty optional matches no word, so a negated call such as !is(state, "parked") is also true
// when the state is unknown.
bool is(const std::optional<QString>& value, const char* word)
{
    return value && *value == QLatin1String(word);
}

// Unknown reads the same as a reported false. Code that needs the difference has to test
// has_value() itself, as playbackLine does for isPlaying.
bool isTrue(const std::optional<bool>& value)
{
    return value.value_or(false);
}

// The posture picks the base sentence, and an unknown or other posture falls to the one about
// lyrics. The shortfall sentence is added after a space only when SteeringCopy returns one.
QString noEvidenceSentence(const CurrentMixCardInputs& in)
{
    QString base;
    if (is(in.posture, "fast_start"))
        base = QStringLiteral("These songs are still getting ready. The theme starts applying as they finish.");
    else if (is(in.posture, "pinned_main_only"))
        base = QStringLiteral("Themes need songs that are ready for mashups. Mix without mashups is on, so the theme isn't applied.");
    else
        base = QStringLiteral("None of the songs in this mix have lyrics to match a theme yet. The theme isn't applied.");
    if (const auto shortfall = SteeringCopy::steeringShortfallSentence(in.shortfallClips, in.shortfallReason, in.shortfallCode))
        return base + u' ' + *shortfall;
    return base;
}

// A closed stream is excused while audio is parked, but a dead stream or degraded output counts as
// silent in any state.
bool silent(const CurrentMixCardInputs& in)
{
    // Only a reported false counts as closed; an unknown streamOpen doesn't.
    const bool notOpen = in.streamOpen.has_value() && !*in.streamOpen;
    return (!is(in.audioState, "parked") && notOpen) || isTrue(in.streamDead) || isTrue(in.outputDegraded);
}

}  // namespace

// A count below 1 gives the plain reading sentence, so no zero is shown before there is progress
// to report.
QString checkingText(bool readingCatalog, qint64 catalogCountRead)
{
    if (!readingCatalog)
        return QStringLiteral("Checking the mix…");
    if (catalogCountRead < 1)
        return QStringLiteral("Reading your music…");
    return ProductCopy::currentMixCardCheckingCatalogWithCount(catalogCountRead);
}

// Only a missing name gets the fallback; an empty string still goes through the name template.
QString nameText(const std::optional<QString>& mixName)
{
    return mixName ? ProductCopy::currentMixCardMixName(*mixName) : QStringLiteral("Unnamed mix");
}

// Zero parts return early, so the downbeats are left out then. Otherwise they are rounded to a
// whole number, halves away from zero: 1 part with 63.5 downbeats passes "1" and "64" to the
// singular form.
QString lengthText(qint64 compsegCount, double totalDownbeats)
{
    if (compsegCount == 0)
        return QStringLiteral("No parts yet");
    const QString count = QString::number(compsegCount);
    const QString downbeats = QString::number(static_cast<qint64>(std::round(totalDownbeats)));
    return compsegCount == 1 ? ProductCopy::currentMixCardLengthOne(count, downbeats)
                             : ProductCopy::currentMixCardLengthMany(count, downbeats);
}

// The cases exclude each other in order: no theme, not applied, no usable songs, applied. A failed
// embedding together with evidence "none" shows as not applied, because noSongsMatch requires
// !notApplied. Unknown evidence or an unknown failure flag raises no warning and leaves the
// sparkle.
ThemeChip themeChip(const CurrentMixCardInputs& in)
{
    const bool hasTheme = !in.themeDescription.isEmpty();
    const bool notApplied = hasTheme && isTrue(in.themeEmbeddingFailed);
    const bool noSongsMatch = hasTheme && !notApplied && is(in.steeringEvidence, "none");
    ThemeChip chip;
    if (!hasTheme) {
        chip.text = QStringLiteral("No theme");
        chip.mark = ThemeMark::none;
    } else if (notApplied) {
        chip.text = ProductCopy::currentMixCardThemeNotApplied(in.themeDescription);
        chip.mark = ThemeMark::warning;
        chip.tooltip = QStringLiteral("Couldn't apply the theme. The mix is choosing songs without it.");
    } else if (noSongsMatch) {
        chip.text = ProductCopy::currentMixCardThemeNoUsableSongs(in.themeDescription);
        chip.mark = ThemeMark::warning;
        chip.tooltip = noEvidenceSentence(in);
    } else {
        chip.text = ProductCopy::currentMixCardTheme(in.themeDescription);
        chip.mark = ThemeMark::sparkle;
    }
    // The tip needs a card without a theme, and these two postures rule it out. An unknown posture
    // doesn't.
    chip.anchorEnabled = !hasTheme && !is(in.posture, "pinned_main_only") && !is(in.posture, "main_only_host");
    return chip;
}

// A rebuild label wins over the names. A missing list and an empty one differ: missing means
// unknown, empty means everything. Names are joined, so "A" and "B" are passed on as "A, B".
QString laneChipText(const QString& lane, const std::optional<QStringList>& names, const std::optional<QString>& rebuildLabel)
{
    if (rebuildLabel)
        return *rebuildLabel;
    if (!names)
        return ProductCopy::currentMixCardLaneUnknown(lane);
    if (names->isEmpty())
        return ProductCopy::currentMixCardLaneEverything(lane);
    return ProductCopy::currentMixCardPlaylistNames(names->join(QStringLiteral(", ")));
}

// The presence of a blocker decides, not its text.
StatusLine readyLine(const CurrentMixCardInputs& in)
{
    if (in.readyBlocker)
        return {kUnsure, ProductCopy::currentMixCardNotReady(*in.readyBlocker)};
    return {kFine, QStringLiteral("Ready to generate")};
}

// The unavailable status is tested first, so that no claim about the mix is made from the other
// fields. It is also the one result here that leaves trailing false.
StatusLine generationLine(const CurrentMixCardInputs& in)
{
    if (in.statusUnavailable)
        return {kUnsure, QStringLiteral("Can't tell if the mix is building.")};
    // A blocker or a refused start skips the advice to press New mix and falls to the last
    // sentence. So does a stopped mix that already has parts.
    if (!in.mixRunning && in.compsegCount == 0 && !in.readyBlocker && !in.startRefused)
        return {kIdle, QStringLiteral("Nothing is built yet. Press New mix to start."), true};
    if (in.mixRunning) {
        return {kFine,
                in.generating ? QStringLiteral("Building the mix ahead.")
                              : QStringLiteral("Enough of the mix is built to keep playing."),
                true};
    }
    return {kIdle, QStringLiteral("The mix isn't building yet. It starts when Quorbel is ready."), true};
}

// Doesn't ask for engineReachable, so the result can be true while the engine is out of reach. A
// parked engine whose health is "restarting" doesn't qualify.
bool canWakeParked(const CurrentMixCardInputs& in)
{
    return is(in.audioState, "parked") && in.connected && !in.statusUnavailable
           && (in.audioHealth == QLatin1String("healthy") || in.audioHealth == QLatin1String("parked"));
}

// Waking comes before restarting, so a state of "waking" with a health of "restarting" reads as
// waking. The results that tell the user to press Reconnect are the ones that set trailing, which
// makes room for that button.
StatusLine audioLine(const CurrentMixCardInputs& in)
{
    if (is(in.audioState, "waking")) {
        const bool slow = in.audioWakingSeconds.value_or(0) > kSlowWakeSeconds;
        if (in.engineOnAnotherMachine) {
            return {kUnsure, slow ? QStringLiteral("Still waking audio on your computer…")
                                  : QStringLiteral("Waking audio on your computer…")};
        }
        return {kUnsure, slow ? QStringLiteral("Still waking audio on this computer…") : QStringLiteral("Waking audio…")};
    }
    if (in.audioHealth == QLatin1String("restarting"))
        return {kUnsure, QStringLiteral("Audio engine restarting…")};
    if (is(in.audioState, "lost"))
        return {kBroken, kReconnectLost, true};
    // Tested before engineReachable, so sleeping audio that can be woken isn't reported as out of
    // reach.
    if (canWakeParked(in))
        return {kFine, QStringLiteral("Audio is asleep. Press Play to wake it.")};
    if (in.engineReachable) {
        // Parked audio skips the stream faults below, since a closed stream is no fault while it
        // sleeps.
        const bool parked = is(in.audioState, "parked");
        if (!parked && isTrue(in.streamDead))
            return {kBroken, kReconnectLost, true};
        if (!parked && isTrue(in.outputDegraded))
            return {kBroken, QStringLiteral("No audio device found. Plug one in, then press Reconnect."), true};
        if (!parked && in.streamOpen.has_value() && !*in.streamOpen)
            return {kBroken, QStringLiteral("The audio output isn't open. Press Reconnect."), true};
        // Placed after the stream faults, so a known fault is still named while the status is
        // unavailable.
        if (in.statusUnavailable)
            return {kUnsure, QStringLiteral("No reply from the host. Can't tell if audio is working.")};
        if (in.audioDropoutActive)
            return {kUnsure, QStringLiteral("Audio cut out. Waiting for it to come back.")};
        return {kFine, QStringLiteral("Audio engine ready")};
    }
    return {kUnsure, QStringLiteral("Can't reach the audio engine.")};
}

// The button and the sentence are worked out separately, so an unsure sentence can stand beside an
// enabled Pause button.
PlaybackLine playbackLine(const CurrentMixCardInputs& in)
{
    const bool playing = isTrue(in.isPlaying);
    const bool unsure = !in.isPlaying.has_value() || in.statusUnavailable;
    const bool waking = is(in.audioState, "waking");
    const bool isSilent = silent(in);
    const bool audible = in.engineReachable && !isSilent;
    bool ready = false;
    // With a health other than "healthy", Play is offered only for parked audio that can be woken.
    if (!in.statusUnavailable)
        ready = in.audioHealth == QLatin1String("healthy") ? (audible || canWakeParked(in)) : canWakeParked(in);

    PlaybackLine out;
    out.waking = waking;
    // While waking, a queued play already shows Pause, so it can be taken back. Waking with
    // nothing playing or queued shows a disabled Play button.
    out.showPause = playing || (waking && isTrue(in.playQueued));
    if (waking)
        out.enabled = out.showPause;
    else
        out.enabled = playing || ready;

    // The last two branches use the same word and differ in colour: kFine is kept for playback
    // that is also audible.
    if (unsure)
        out.line = {kUnsure, QStringLiteral("Can't tell if it's playing.")};
    else if (!playing)
        out.line = {kIdle, QStringLiteral("Paused")};
    else if (isSilent)
        out.line = {kBroken, QStringLiteral("Playing, but no sound is coming out.")};
    else if (in.audioDropoutActive)
        out.line = {kIdle, QStringLiteral("Audio interrupted")};
    else if (!audible)
        out.line = {kIdle, QStringLiteral("Playing")};
    else
        out.line = {kFine, QStringLiteral("Playing")};
    // Set after the ladder, because each branch assigns a whole StatusLine and would reset
    // trailing to false.
    out.line.trailing = true;

    if (!out.enabled)
        out.tooltip = QStringLiteral("The audio engine isn't ready yet");
    else
        out.tooltip = out.showPause ? QStringLiteral("Pause") : QStringLiteral("Play");
    return out;
}

}  // namespace CurrentMixCardCopy
