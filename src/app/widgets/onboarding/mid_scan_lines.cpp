/*
 * Turns one snapshot of the scan into the optional sentences shown under its progress. The two
 * counts, ready and remaining, come first because `empty()` reads them and decides whether a
 * sentence is built at all. The time estimate is worked out once and then serves both the rate
 * line and the note on untimed songs.
 */
#include "widgets/onboarding/mid_scan_lines.h"

#include "generated/product_copy.h"
#include "models/onboarding/scan_progress_state.h"
#include "utils/prepare_failure_reason.h"
#include "utils/rough_duration.h"

namespace {

// The engine's estimate of the time left: a range when its two ends read
// differently, else the single figure when the engine measured a rate.
std::optional<QString> estimateOf(const ScanProgressState& state)
{
    if (state.prepareEtaLowSeconds && state.prepareEtaHighSeconds) {
        const QString low = roughDuration(*state.prepareEtaLowSeconds);
        const QString high = roughDuration(*state.prepareEtaHighSeconds);
        // Ends that read the same, such as two values both worded as one rough duration, would
        // make a pointless range, so they fall through to the single figure. That one needs a
        // measured rate too; without it there is no estimate.
        if (low != high)
            return ProductCopy::onboardingRateProgressRange(low, high);
    }
    if (state.prepareEtaSeconds && state.prepareSecondsPerItem)
        return ProductCopy::onboardingRateProgress(roughDuration(*state.prepareEtaSeconds));
    return std::nullopt;
}

}  // namespace

MidScanLines MidScanLines::of(const ScanProgressState& state)
{
    MidScanLines lines;
    lines.ready = state.readyCount();
    // While preparing, songs are counted; in other stages, files. 40 to prepare with 12 done
    // leaves 28. A done count above its total would go negative, so the next line turns it into 0.
    const qint64 left = state.stage == ScanStage::preparing ? state.prepareTotal - state.prepared : state.total - state.scanned;
    lines.remaining = left < 1 ? 0 : left;
    if (lines.empty())
        return lines;

    const std::optional<QString> estimate = estimateOf(state);
    if (lines.remaining > 0) {
        lines.background = ProductCopy::onboardingBackgroundProgress(lines.remaining);
        lines.rate = estimate;
    }
    if (estimate && state.prepareEtaPartial && state.prepareUntimedSongs > 0)
        lines.untimed = ProductCopy::onboardingRatePartial(state.prepareUntimedSongs);
    if (state.prepareSeparationUnmeasured && lines.remaining > 0)
        lines.separation = QStringLiteral("Preparing for mashups comes after this and isn't included in the estimate.");
    if (state.prepareFailed > 0) {
        lines.failed = ProductCopy::onboardingPrepareFailed(state.prepareFailed);
        // Either the kind or the remedy alone is enough for a reason line, which never appears
        // without the failure count above it.
        if (state.prepareFailureKind || state.prepareFailureRemedy)
            lines.failedReason = prepareFailureReason(state.prepareFailureKind, state.prepareFailureRemedy);
    }
    return lines;
}
