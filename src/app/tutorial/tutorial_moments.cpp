/*
 * Holds the table of tips as data. Each row pairs a surface with the condition, wording, priority
 * and gesture of one tip, and TutorialMoment::trigger later calls the stored condition with the
 * controller. The conditions keep no state of their own, so they can be asked again at any moment.
 */
#include "tutorial/tutorial_moments.h"

#include "tutorial/tutorial_controller.h"

#include <chrono>

namespace {

using std::chrono::seconds;

// A host whose mix has been playing for at least `played`.
auto hostPlayingFor(seconds played)
{
    // Captures `played` by value because the closure outlives this call inside the table.
    return [played](const TutorialController& c) { return c.canSteerMix() && c.serverPlaying() && c.playingFor() >= played; };
}

// Rows are filled by position in the member order of TutorialMoment, and several neighbouring
// members are plain strings, so a swapped pair would still compile. Three tips of priority 1 share
// the live mix surface with different waits: at 50 seconds of play the conditions of the 30 and 45
// second tips hold, while the 60 second one, listed first, does not yet.
std::vector<TutorialMoment> buildMoments()
{
    using namespace TutorialSurfaces;
    return {
        {QStringLiteral("section-advance-double-tap"), 1, kLiveMix, hostPlayingFor(seconds(60)),
         QStringLiteral("Double-tap what's coming to swap in another option."), 1, QStringLiteral("section_advance")},
        {QStringLiteral("lane-switch-tap"), 1, kLiveMix, hostPlayingFor(seconds(30)),
         QStringLiteral("Tap a lane to bring it to the front of the mix."), 1, QStringLiteral("lane_switch")},
        {QStringLiteral("secondary-main-tap"), 1, kLiveMix, hostPlayingFor(seconds(45)),
         QStringLiteral("These songs could play next. Tap one to switch to it."), 1, QStringLiteral("switch_main")},
        {QStringLiteral("drag-to-add"), 1, kLibrary, [](const TutorialController& c) { return c.playlistExists(); },
         QStringLiteral("Drag a song into a playlist to add it."), 2, QStringLiteral("drag_add")},
        {QStringLiteral("clip-detail-tap"), 1, kLibrary, {},
         QStringLiteral("Tap a song to rate it, fix its details, or read its lyrics."), 2, QStringLiteral("clip_detail_open")},
        {QStringLiteral("request-tap"), 1, kRequests, {}, QStringLiteral("Tap a song to request it. The mix will work it in."), 2,
         QStringLiteral("request_toggle")},
        {QStringLiteral("theme-chip"), 1, kHome, [](const TutorialController& c) { return c.canSteerMix() && c.mixExists(); },
         QStringLiteral("Tap the theme to set the mood for the mix."), 2, QStringLiteral("theme_open")},
        {QStringLiteral("vocal-swipe-edits"), 1, kLiveMix,
         [playing = hostPlayingFor(seconds(90))](const TutorialController& c) { return c.sessionCount() >= 2 && playing(c); },
         QStringLiteral("Swipe a vocal up to drop it, right to keep it going, or down to swap in another."), 2,
         QStringLiteral("vocal_edit")},
        {QStringLiteral("mix-switcher-tap"), 1, kHome,
         [](const TutorialController& c) { return c.sessionCount() >= 2 && c.mixExists(); },
         QStringLiteral("This is the mix's name. Tap it to switch mixes or start a new one."), 3,
         QStringLiteral("mix_switcher_open")},
        {QStringLiteral("opener-repick"), 1, kLiveMix,
         [](const TutorialController& c) { return c.canSteerMix() && c.sessionCount() >= 2; },
         QStringLiteral("Press and hold the opening song to pick another."), 3, QStringLiteral("opener_repick")},
    };
}

}  // namespace

const std::vector<TutorialMoment>& tutorialMoments()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference
    // or pointers to its rows.
    static const std::vector<TutorialMoment> moments = buildMoments();
    return moments;
}
