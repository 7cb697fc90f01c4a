/*
 * Derives the preparation figures in one place from the raw inputs, so that sentences and controls
 * judge the same state alike.
 */
#include "widgets/home/home_preparation_figures.h"

#include "widgets/home/home_dashboard_page_inputs.h"

HomePreparationFigures HomePreparationFigures::of(const HomeDashboardPageInputs& inputs)
{
    HomePreparationFigures figures;
    // Stays true at 10 of 10 songs done; passUnfinished() tells that case apart.
    figures.passActive = inputs.processingTotal >= 1 && !inputs.userStopped;
    figures.coverageGap = inputs.readinessKnown ? inputs.libraryTotal - inputs.mixReady : 0;
    // With 10 songs in the pass and 4 done this is 6, whether or not the pass was stopped.
    figures.stoppedOutstanding = inputs.processingTotal - inputs.processingDone;
    figures.stoppedWithWork = inputs.userStopped && figures.stoppedOutstanding > 0;
    // Falls back to the mix-ready count when no separate main count is given.
    figures.mainOnlyReady = inputs.mainReady.value_or(inputs.mixReady);
    figures.pinnedMainOnly = inputs.posture == QStringLiteral("pinned_main_only");
    figures.fastStart = inputs.posture == QStringLiteral("fast_start");
    return figures;
}

bool HomePreparationFigures::passUnfinished(const HomeDashboardPageInputs& inputs) const
{
    return passActive && inputs.processingDone < inputs.processingTotal;
}

bool HomePreparationFigures::offersHandStart(const HomeDashboardPageInputs& inputs) const
{
    return inputs.canProcessNow && (inputs.gaveUp || passActive || coverageGap >= 1 || stoppedWithWork);
}
