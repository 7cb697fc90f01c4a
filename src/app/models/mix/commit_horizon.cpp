/*
 * Measures how much of the mix is already decided: it finds the section holding the playhead, then
 * adds up the time from there to the end of the timeline. When something cannot be worked out, the
 * value stays empty and a reason for the user takes its place.
 */
#include "models/mix/commit_horizon.h"

#include <cmath>

namespace {

// Four beats to the downbeat: a downbeat lasts 240 / bpm seconds.
constexpr double kSecondsPerDownbeatAtOneBpm = 240.0;

CommitHorizon unknown(const char* reason)
{
    return {std::nullopt, std::nullopt, QString::fromUtf8(reason)};
}

}  // namespace

CommitHorizon CommitHorizon::fromTimeline(bool playheadKnown, const QList<MixSegmentView>& segments,
                                          double playheadDownbeat)
{
    if (segments.isEmpty())
        return unknown("No mix timeline has arrived yet, so there is nothing to measure.");
    if (!playheadKnown)
        return unknown("The playhead position has not arrived yet.");

    qsizetype current = -1;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const MixSegmentView& segment = segments[i];
        // The start belongs to the section and the end to the next one: with sections of 16
        // downbeats at 0 and 16, a playhead at 16 is in the second.
        if (segment.startDownbeat <= playheadDownbeat && playheadDownbeat < segment.startDownbeat + segment.downbeats) {
            current = i;
            break;
        }
    }
    if (current < 0)
        return unknown("The playhead is outside every section of the known timeline, so how much is already "
                       "decided is unknown.");

    // With 5 sections and the playhead in index 1, 3 lie ahead.
    const qint64 partsAhead = segments.size() - current - 1;
    double seconds = 0.0;
    for (qsizetype i = current; i < segments.size(); ++i) {
        const MixSegmentView& segment = segments[i];
        // Guards the division below. The count is still returned, as it does not depend on tempo.
        if (segment.bpm <= 0.0)
            return {partsAhead, std::nullopt,
                    QStringLiteral("One of the sections came without a usable tempo, so its length cannot be "
                                   "converted to time.")};
        // The playhead's own section counts only for what is left of it: start 32, length 16 and
        // playhead 40 leave 8 downbeats, which last 16 seconds at 120 bpm.
        const double downbeats =
            i == current ? segment.startDownbeat + segment.downbeats - playheadDownbeat : segment.downbeats;
        seconds += downbeats * kSecondsPerDownbeatAtOneBpm / segment.bpm;
    }
    return {partsAhead, seconds, std::nullopt};
}

QString CommitHorizon::formatSeconds(std::optional<double> seconds)
{
    if (!seconds || !std::isfinite(*seconds))
        return QStringLiteral("unknown");
    // Rounding comes before the split, so 59.6 reads "1m 0s" and not "60s".
    const long long whole = std::llround(*seconds);
    if (whole < 60)
        return QStringLiteral("%1s").arg(whole);
    return QStringLiteral("%1m %2s").arg(whole / 60).arg(whole % 60);
}
