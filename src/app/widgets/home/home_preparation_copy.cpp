/*
 * Turns the home's inputs into sentences, taking the derived numbers from HomePreparationFigures.
 * drawerSummary() is a chain of early returns, so the order of its tests is its priority;
 * readinessSentence() looks at readiness alone. Both fall back to checkingSentence() while
 * readiness is unknown.
 */
#include "widgets/home/home_preparation_copy.h"

#include "widgets/home/home_log_tag.h"
#include "generated/product_copy.h"
#include "utils/app_log.h"
#include "widgets/home/home_dashboard_page_inputs.h"
#include "widgets/home/home_preparation_figures.h"

namespace {

// While the readiness figures are not in: the count the engine is working through, if any.
QString checkingSentence(const HomeDashboardPageInputs& inputs)
{
    // A total of 0 would make a pointless count, so it gets the general sentence.
    if (inputs.readinessWarming && inputs.libraryTotal > 0)
        return ProductCopy::libraryPreparationCheckingCountSummary(inputs.libraryTotal);
    return QStringLiteral("Checking your library…");
}

}  // namespace

namespace HomePreparationCopy {

QString drawerSummary(const HomeDashboardPageInputs& inputs)
{
    const HomePreparationFigures figures = HomePreparationFigures::of(inputs);
    // A halt outranks the rest, even a pass that still has songs.
    if (inputs.haltCode)
        return kHaltTitle;
    // Until readiness is known the main-only count can't be relied on, so this case falls through
    // to the pass rules below.
    if (figures.pinnedMainOnly && inputs.readinessKnown)
        return ProductCopy::libraryPreparationMainOnlySummary(figures.mainOnlyReady);
    if (figures.passActive) {
        const QString done = QString::number(inputs.processingDone);
        const QString total = QString::number(inputs.processingTotal);
        return inputs.pausedForMix ? ProductCopy::libraryPreparationProgressSummaryLive(done, total)
                                   : ProductCopy::libraryPreparationProgressSummary(done, total);
    }
    // Can't hold together with passActive, which requires that the user did not stop the pass.
    if (figures.stoppedWithWork)
        return ProductCopy::libraryPreparationStoppedSummary(figures.stoppedOutstanding);
    if (inputs.readinessKnown) {
        // Tests below 1 rather than equal to 0 because the gap is a plain difference: 50 songs
        // with 52 ready gives -2, which also reads as all ready.
        return figures.coverageGap < 1 ? QStringLiteral("All your songs are ready for mashups.")
                                       : ProductCopy::libraryPreparationGapSummary(figures.coverageGap);
    }
    return checkingSentence(inputs);
}

QString readinessSentence(const HomeDashboardPageInputs& inputs)
{
    if (!inputs.readinessKnown)
        return checkingSentence(inputs);
    const qint64 gap = HomePreparationFigures::of(inputs).coverageGap;
    return gap < 1 ? QStringLiteral("All songs are ready for mashups.") : ProductCopy::libraryPreparationGapBody(gap);
}

std::optional<QString> skipSentence(const std::optional<QString>& reason)
{
    // These reasons give no sentence and, unlike an unknown one, no log record.
    if (!reason || reason->isEmpty() || *reason == QStringLiteral("user_stopped")
        || *reason == QStringLiteral("host_terminal_fault"))
        return std::nullopt;
    if (*reason == QStringLiteral("not_idle"))
        return QStringLiteral("The last run was skipped because this computer was busy.");
    if (*reason == QStringLiteral("idle_processing_disabled"))
        return QStringLiteral("The last run was skipped because background preparing is off.");
    if (*reason == QStringLiteral("main_only_host"))
        return QStringLiteral("The last run was skipped because this computer can't prepare songs for mashups.");
    AppLog::w(kHomeLogTag, QStringLiteral("library preparation skipped"), *reason);
    return QStringLiteral("The last run was skipped.");
}

}  // namespace HomePreparationCopy
