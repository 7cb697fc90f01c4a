/*
 * Moves a shown playhead towards reported positions, one tick at a time. While playing it advances
 * at the local tempo, corrected by the current error and by a drift term built up over ticks;
 * large errors jump instead. Pausing or stopping clears the drift.
 */
#include "utils/timeline/playhead_kinetics.h"

#include "utils/timeline/instantaneous_bpm.h"
#include "utils/timeline/playhead_report.h"
#include "utils/timeline/ruler_scale.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMsPerMinute = 60'000;

}  // namespace

double PlayheadKinetics::tick(qint64 elapsedUs, qint64 nowMs, const PlayheadReport& report)
{
    // A stored 0 means no earlier tick, so the first step has no length and takes the reported
    // position if playing.
    const double dtMs = _lastElapsedUs == 0 ? 0.0 : double(elapsedUs - _lastElapsedUs) / 1000.0;
    _lastElapsedUs = elapsedUs;

    if (report.pauseRequested) {
        _drift = 0;
        return _shown;
    }
    if (!report.isPlaying) {
        _drift = 0;
        const double distance = report.reportedDownbeat - _shown;
        if (distance == 0 || std::abs(distance) > kSnapDistance || std::abs(distance) <= kSettledDistance) {
            _shown = report.reportedDownbeat;
        } else {
            // A tick lasting half of `kStoppedEaseMs` covers half the remaining distance.
            const double k = dtMs > 0 ? std::clamp(dtMs / kStoppedEaseMs, 0.0, 1.0) : 1.0;
            _shown += distance * k;
        }
        return _shown;
    }
    if (dtMs <= 0) {
        _shown = report.reportedDownbeat;
        return _shown;
    }

    double bpm = report.segments ? instantaneousBpm(*report.segments, _shown, report.reportedBpm) : report.reportedBpm;
    if (!(bpm > 0))
        bpm = kDefaultBpm;
    const double ageMs = report.reportedAtMs >= 1 ? double(nowMs - report.reportedAtMs) : 0.0;
    // The lower bound stops a report stamped later than `nowMs` from pulling the target back.
    const double leadMs = std::clamp(ageMs + kTransitShareOfRtt * double(report.reportRttMs) + 1, 0.0, kMaxLeadMs);
    const double msPerDownbeat = kMsPerMinute / bpm * RulerScale::kBeatsPerDownbeat;
    const double target = report.reportedDownbeat + leadMs / msPerDownbeat;
    double error = target - _shown;
    if (std::abs(error) > kSnapDistance) {
        _shown = target;
        _drift = 0;
        return _shown;
    }
    // Small errors neither correct the position nor change the drift, which still applies below.
    if (std::abs(error) < kDeadBand)
        error = 0;
    const double step = dtMs / msPerDownbeat;
    _drift = std::clamp(_drift + error * 0.5 * step, -kMaxDrift, kMaxDrift);
    _shown += step * (1 + 0.5 * error + _drift);
    return _shown;
}
