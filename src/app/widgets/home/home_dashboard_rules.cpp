/*
 * Turns one snapshot of facts into the layout, the status words and the name lists of the home
 * tab. The functions keep no state and depend on their argument alone, so they can be called in
 * any order. `lifecycle`, `healthText` and `readyBlocker` test conditions in order of precedence
 * and return at the first match, so moving a test changes what the user sees.
 */
#include "widgets/home/home_dashboard_rules.h"

#include "generated/product_copy.h"

namespace HomeDashboardRules {

namespace {

bool hasOutputProblem(const HomeDashboardFacts& facts)
{
    // The mix's own audio state wins and the status reply's is used when the mix has none.
    // "parked" then overrules the signs below, so a parked output with a dead stream is no
    // problem.
    const std::optional<QString>& audioState = facts.mix.audioState ? facts.mix.audioState : facts.status.audio.audioState;
    if (audioState == QStringLiteral("parked"))
        return false;
    const MixStatusReply::Audio& audio = facts.status.audio;
    return facts.mix.audioStreamDead || audio.streamDead == true || audio.streamOpen == false
        || audio.audioOutputDegraded == true;
}

}  // namespace

HomeLifecycle lifecycle(const HomeDashboardFacts& facts)
{
    // The status reply decides once it is provided and loaded, otherwise the playing flag stands
    // in. Playing alone is still enough below: a loaded status with `mixRunning` false and
    // `playing` true gives `live`.
    const bool running = facts.status.provided && facts.status.loaded ? facts.status.generation.mixRunning
                                                                       : facts.mix.playing;
    if (running || facts.mix.playing)
        return HomeLifecycle::live;
    // Tested after `live`, so a playing mix keeps its layout even with an empty library. A total
    // of 0 counts once readiness is known; before that it could just mean the figures haven't been
    // read.
    if (facts.mix.needsLibraryOnboarding == true || (facts.readiness.known && facts.readiness.total == 0))
        return HomeLifecycle::firstRun;
    return HomeLifecycle::growing;
}

std::optional<QString> healthText(const HomeDashboardFacts& facts)
{
    if (facts.status.unavailable)
        return QStringLiteral("not responding");
    if (facts.mix.audioDropoutActive)
        return QStringLiteral("audio interrupted");
    // Replaces the engine's word just when that word is "healthy"; a different word from the
    // engine is passed on as it is.
    if (hasOutputProblem(facts) && facts.mix.engineHealth == QStringLiteral("healthy"))
        return QStringLiteral("output unavailable");
    if (facts.mix.engineHealth.isEmpty())
        return std::nullopt;
    return facts.mix.engineHealth;
}

std::optional<QString> readyBlocker(const HomeDashboardFacts& facts)
{
    // The first reason wins: without a connection, a failed warm-up isn't mentioned.
    if (facts.mix.connectionStatus != QStringLiteral("connected"))
        return QStringLiteral("not connected to the host");
    if (facts.status.unavailable)
        return QStringLiteral("host status unconfirmed");
    if (facts.status.warmPhase == QStringLiteral("warming"))
        return QStringLiteral("engine warming up (the first boot takes a minute)");
    if (facts.status.warmPhase == QStringLiteral("failed"))
        return QStringLiteral("engine warm-up failed");
    if (facts.readiness.known && facts.readiness.mainReady == 0)
        return QStringLiteral("no mix-ready songs yet");
    return std::nullopt;
}

QStringList activityLines(const HomeDashboardFacts& facts)
{
    QStringList lines;
    // A count of 0 still gets a line; an unset count gets none.
    if (const std::optional<qint64> readmit = facts.playlists.readmitCount) {
        if (*readmit == 0)
            lines.append(QStringLiteral("No new songs joined the mix."));
        else if (*readmit == 1)
            lines.append(QStringLiteral("1 new song can play from the next part."));
        else
            lines.append(ProductCopy::homeLivePoolReadmitMany(QString::number(*readmit)));
    }
    // The limit covers the events and not the line above: a readmit count of 3 with eight events
    // gives six lines. `mid` copes with a shorter list.
    lines.append(facts.eventLines.mid(0, kActivityLimit));
    return lines;
}

QStringList livePoolNames(const HomePlaylistFacts& playlists)
{
    QStringList names;
    // Main lane [A, B] and vocals lane [B, C] give [A, B, C]; a repeated name keeps its first
    // position.
    for (const QStringList* lane : {&playlists.mainLane, &playlists.vocalsLane}) {
        for (const QString& name : *lane) {
            if (!names.contains(name))
                names.append(name);
        }
    }
    return names;
}

QStringList addablePlaylistNames(const HomePlaylistFacts& playlists)
{
    QStringList names;
    for (const QString& name : playlists.playlists) {
        if (!playlists.mainLane.contains(name) && !playlists.vocalsLane.contains(name))
            names.append(name);
    }
    return names;
}

QStringList poolRebuildLabels(const HomePlaylistFacts& playlists)
{
    QStringList labels;
    for (const std::optional<QString>& label : {playlists.mainRebuildLabel, playlists.vocalsRebuildLabel}) {
        if (label)
            labels.append(*label);
    }
    return labels;
}

bool offersResume(const HomeDashboardFacts& facts)
{
    // An unset pending count is taken as 0, so no card is offered.
    return facts.mix.libraryResume.pending.value_or(0) > 0 && facts.mix.needsLibraryOnboarding != true;
}

}  // namespace HomeDashboardRules
