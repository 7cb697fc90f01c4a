/*
 * Pins the pure rules that turn a HomeDashboardFacts value into what the home dashboard shows: its
 * lifecycle, health word, ready blocker, activity lines, playlist pools and resume offer. The
 * first three run as tables, where each case starts from a fresh connected() value, changes a few
 * facts through its set function and compares the result, so cases can't affect one another.
 * Several cases set two conflicting facts at once, and these fix the precedence between rules. The
 * remaining tests build their own facts and call the rules directly.
 */
#include "widgets/home/home_dashboard_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace HomeDashboardRules;

// Baseline on which lifecycle gives growing, healthText gives "healthy" and readyBlocker gives
// nothing, as the first case of each table confirms. Readiness and the onboarding flag keep their
// defaults, so a case that depends on them has to set them itself.
HomeDashboardFacts connected()
{
    HomeDashboardFacts facts;
    facts.mix.connectionStatus = QStringLiteral("connected");
    facts.mix.engineHealth = QStringLiteral("healthy");
    facts.status.provided = true;
    facts.status.loaded = true;
    facts.status.audio.streamOpen = true;
    return facts;
}

TEST(HomeDashboardRulesTest, Lifecycle)
{
    struct Case {
        const char* name;
        std::function<void(HomeDashboardFacts&)> set;
        HomeLifecycle expected;
    };
    const Case cases[] = {
        {"nothing known yet", [](HomeDashboardFacts&) {}, HomeLifecycle::growing},
        {"playing while onboarding is needed",
         [](HomeDashboardFacts& f) {
             // Playing outranks onboarding: the flag alone gives firstRun further down, but with
             // playing set the result is live.
             f.mix.playing = true;
             f.mix.needsLibraryOnboarding = true;
         },
         HomeLifecycle::live},
        {"status says not running, the live mix says playing",
         [](HomeDashboardFacts& f) {
             // The live mix's playing flag is enough by itself, even when a loaded status reports
             // mixRunning as false.
             f.status.generation.mixRunning = false;
             f.mix.playing = true;
         },
         HomeLifecycle::live},
        {"a running mix", [](HomeDashboardFacts& f) { f.status.generation.mixRunning = true; }, HomeLifecycle::live},
        {"running is read from the live mix until the status loads",
         [](HomeDashboardFacts& f) {
             // mixRunning counts only once the status is loaded. Here it is true but ignored, and
             // the live mix isn't playing, so the result stays growing.
             f.status.loaded = false;
             f.status.generation.mixRunning = true;
         },
         HomeLifecycle::growing},
        {"needs onboarding", [](HomeDashboardFacts& f) { f.mix.needsLibraryOnboarding = true; }, HomeLifecycle::firstRun},
        {"readiness known, no songs",
         [](HomeDashboardFacts& f) {
             // An onboarding flag of false doesn't rule out firstRun. Readiness is known and total
             // keeps its default, which counts as having no songs.
             f.readiness.known = true;
             f.mix.needsLibraryOnboarding = false;
         },
         HomeLifecycle::firstRun},
        {"readiness known with songs",
         [](HomeDashboardFacts& f) {
             f.readiness.known = true;
             f.readiness.total = 4;
         },
         HomeLifecycle::growing},
    };
    for (const Case& c : cases) {
        HomeDashboardFacts facts = connected();
        c.set(facts);
        EXPECT_EQ(lifecycle(facts), c.expected) << c.name;
    }
}

TEST(HomeDashboardRulesTest, HealthWord)
{
    struct Case {
        const char* name;
        std::function<void(HomeDashboardFacts&)> set;
        // An empty optional means there is no word to show, which the last case expects when
        // engineHealth is cleared.
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"healthy", [](HomeDashboardFacts&) {}, QStringLiteral("healthy")},
        {"status unavailable beats everything",
         [](HomeDashboardFacts& f) {
             // Three faults at once fix the order: an unavailable status hides both the dropout
             // and the engine's own "stopped".
             f.status.unavailable = true;
             f.mix.audioDropoutActive = true;
             f.mix.engineHealth = QStringLiteral("stopped");
         },
         QStringLiteral("not responding")},
        {"a dropout", [](HomeDashboardFacts& f) { f.mix.audioDropoutActive = true; }, QStringLiteral("audio interrupted")},
        {"stream closed", [](HomeDashboardFacts& f) { f.status.audio.streamOpen = false; }, QStringLiteral("output unavailable")},
        {"stream dead on the live mix", [](HomeDashboardFacts& f) { f.mix.audioStreamDead = true; },
         QStringLiteral("output unavailable")},
        {"output degraded", [](HomeDashboardFacts& f) { f.status.audio.audioOutputDegraded = true; },
         QStringLiteral("output unavailable")},
        {"parked is no output fault",
         [](HomeDashboardFacts& f) {
             // The same dead stream gives "output unavailable" in an earlier case. A parked audio
             // state cancels that, so the engine's word passes through unchanged.
             f.mix.audioState = QStringLiteral("parked");
             f.mix.audioStreamDead = true;
         },
         QStringLiteral("healthy")},
        {"parked on the status when the live mix has no audio state",
         [](HomeDashboardFacts& f) {
             // The baseline leaves the live mix's audio state at its default, so the status
             // supplies "parked" and the closed stream is no longer a fault.
             f.status.audio.audioState = QStringLiteral("parked");
             f.status.audio.streamOpen = false;
         },
         QStringLiteral("healthy")},
        {"an output problem turns only healthy",
         [](HomeDashboardFacts& f) {
             // Output faults replace only the word "healthy". A more specific word such as
             // "restarting" must survive a closed stream.
             f.mix.engineHealth = QStringLiteral("restarting");
             f.status.audio.streamOpen = false;
         },
         QStringLiteral("restarting")},
        {"no word", [](HomeDashboardFacts& f) { f.mix.engineHealth.clear(); }, std::nullopt},
    };
    for (const Case& c : cases) {
        HomeDashboardFacts facts = connected();
        c.set(facts);
        EXPECT_EQ(healthText(facts), c.expected) << c.name;
    }
}

TEST(HomeDashboardRulesTest, ReadyBlockerFirstMatchWins)
{
    struct Case {
        const char* name;
        std::function<void(HomeDashboardFacts&)> set;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"none", [](HomeDashboardFacts&) {}, std::nullopt},
        {"not connected",
         [](HomeDashboardFacts& f) {
             // Both blockers apply here and the connection is tested first. The next case keeps
             // the baseline connection, so the unavailable status shows through.
             f.mix.connectionStatus = QStringLiteral("reconnecting");
             f.status.unavailable = true;
         },
         QStringLiteral("not connected to the host")},
        {"unconfirmed", [](HomeDashboardFacts& f) { f.status.unavailable = true; }, QStringLiteral("host status unconfirmed")},
        {"warming", [](HomeDashboardFacts& f) { f.status.warmPhase = QStringLiteral("warming"); },
         QStringLiteral("engine warming up (the first boot takes a minute)")},
        {"warm-up failed", [](HomeDashboardFacts& f) { f.status.warmPhase = QStringLiteral("failed"); },
         QStringLiteral("engine warm-up failed")},
        {"no main-ready songs",
         [](HomeDashboardFacts& f) {
             // Zero blocks only together with known. The two cases after this one drop one half
             // each, a count left unset or readiness not yet known, and neither blocks.
             f.readiness.known = true;
             f.readiness.mainReady = 0;
         },
         QStringLiteral("no mix-ready songs yet")},
        {"main-ready unknown is no blocker", [](HomeDashboardFacts& f) { f.readiness.known = true; }, std::nullopt},
        {"main-ready zero before readiness is known", [](HomeDashboardFacts& f) { f.readiness.mainReady = 0; }, std::nullopt},
    };
    for (const Case& c : cases) {
        HomeDashboardFacts facts = connected();
        c.set(facts);
        EXPECT_EQ(readyBlocker(facts), c.expected) << c.name;
    }
}

TEST(HomeDashboardRulesTest, ActivityPutsTheReadmitLineFirstAndKeepsFiveEvents)
{
    HomeDashboardFacts facts;
    // Seven events are two more than the limit, so the oldest indexes 0 to 4 must remain and 5 and
    // 6 must drop out.
    for (int i = 0; i < 7; ++i)
        facts.eventLines.append(QStringLiteral("event %1").arg(i));
    QStringList lines = activityLines(facts);
    EXPECT_EQ(lines, facts.eventLines.mid(0, 5));

    const std::pair<qint64, QString> readmits[] = {
        {0, QStringLiteral("No new songs joined the mix.")},
        {1, QStringLiteral("1 new song can play from the next part.")},
        {12, QStringLiteral("12 new songs can play from the next part.")},
    };
    for (const auto& [count, line] : readmits) {
        // The readmit line comes on top of the five events and takes none of their places, hence
        // six lines. A count of zero still gets its own sentence; only an unset count, as in the
        // first call, adds no line.
        facts.playlists.readmitCount = count;
        lines = activityLines(facts);
        // The size is asserted before first() and at(1), which need that many entries.
        ASSERT_EQ(lines.size(), 6) << count;
        EXPECT_EQ(lines.first(), line);
        EXPECT_EQ(lines.at(1), QStringLiteral("event 0"));
    }
}

TEST(HomeDashboardRulesTest, LivePoolAndAddablePlaylists)
{
    HomePlaylistFacts playlists{
        .playlists = {QStringLiteral("Chill"), QStringLiteral("Rock"), QStringLiteral("Jazz"), QStringLiteral("Pop")},
        .mainLane = {QStringLiteral("Rock"), QStringLiteral("Chill")},
        .vocalsLane = {QStringLiteral("Chill"), QStringLiteral("Pop")},
        .mainRebuildLabel = std::nullopt,
        .vocalsRebuildLabel = QStringLiteral("Switching the vocals…"),
        .readmitCount = std::nullopt,
    };
    // Main lane order comes first, then vocals names not yet present: Rock, Chill, then Pop, with
    // Chill listed once. Jazz is in neither lane, so it alone can be added, and the unset main
    // label is skipped.
    EXPECT_EQ(livePoolNames(playlists), (QStringList{QStringLiteral("Rock"), QStringLiteral("Chill"), QStringLiteral("Pop")}));
    EXPECT_EQ(addablePlaylistNames(playlists), QStringList{QStringLiteral("Jazz")});
    EXPECT_EQ(poolRebuildLabels(playlists), QStringList{QStringLiteral("Switching the vocals…")});
}

// The steps build on one facts value. An unset onboarding flag and an explicit false both allow
// the offer, and true withdraws it although three songs are still pending.
TEST(HomeDashboardRulesTest, ResumeCardNeedsPendingSongsAndNoOnboarding)
{
    HomeDashboardFacts facts;
    EXPECT_FALSE(offersResume(facts));
    facts.mix.libraryResume.pending = 3;
    EXPECT_TRUE(offersResume(facts));
    facts.mix.needsLibraryOnboarding = false;
    EXPECT_TRUE(offersResume(facts));
    facts.mix.needsLibraryOnboarding = true;
    EXPECT_FALSE(offersResume(facts));
}

}  // namespace
