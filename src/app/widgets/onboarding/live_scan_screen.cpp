/*
 * Shows one phase of a scan from snapshots: the phase is fixed at construction and decides which
 * widgets exist and which counters are read. showState() pushes each snapshot into the existing
 * widgets, and the two static functions turn its counts into the progress line. Changing phase
 * therefore takes a new screen, not a new snapshot.
 */
#include "widgets/onboarding/live_scan_screen.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "models/engine/engine_capability_report.h"
#include "models/onboarding/scan_progress_state.h"
#include "utils/shown_text.h"
#include "widgets/onboarding/mid_scan_hatch.h"
#include "widgets/onboarding/onboarding_blocks.h"
#include "widgets/onboarding/scan_notes.h"
#include "widgets/onboarding/scan_notice_banner.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

// The deferred banner and the placement line are made for the preparing phase alone and stay null
// while scanning, so code that uses them has to check first. The order of the addWidget calls is
// the order on screen.
LiveScanScreen::LiveScanScreen(Phase phase, QWidget* parent)
    : QWidget(parent)
    , _phase(phase)
    , _escalation(new ScanNoticeBanner(ScanNotes::kEscalationKey, Palette::kFailure, ScanNotes::escalationLine(), this))
    , _progressLine(OnboardingBlocks::sub(QString(), QString(), this))
    , _bar(OnboardingBlocks::bar(this))
    , _current(OnboardingBlocks::pathLine(this))
    , _hatch(new MidScanHatch(this))
    , _unknownStages(OnboardingBlocks::sub(ScanNotes::unknownStagesText(), ScanNotes::kUnknownStagesKey, this))
{
    const bool preparing = phase == Phase::preparing;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(_escalation);
    if (preparing) {
        _deferred = new ScanNoticeBanner(ScanNotes::kDeferredKey, Palette::kAccent, ScanNotes::deferredLine(), this);
        column->addWidget(_deferred);
    }
    column->addWidget(OnboardingBlocks::heading(
        preparing ? QStringLiteral("Getting your music ready…") : QStringLiteral("Scanning your library…"), this));
    column->addWidget(_progressLine);
    column->addWidget(_bar);
    _current->hide();
    column->addWidget(_current);
    column->addWidget(_hatch);
    _unknownStages->hide();
    column->addWidget(_unknownStages);
    if (preparing) {
        _placement = OnboardingBlocks::sub(QString(), ScanNotes::kSeparationPlacementKey, this);
        _placement->hide();
        column->addWidget(_placement);
    }
}

// A total below 1 means there is no count to show yet, so a general line stands in for something
// like "0 of 0".
QString LiveScanScreen::scanningLine(const ScanProgressState& state)
{
    if (state.total < 1)
        return QStringLiteral("Finding audio files…");
    return ProductCopy::onboardingScanningProgress(QString::number(state.scanned), QString::number(state.total));
}

QString LiveScanScreen::preparingLine(const ScanProgressState& state)
{
    if (state.prepareTotal < 1)
        return QStringLiteral("Preparing songs…");
    const QString total = QString::number(state.prepareTotal);
    // With 10 prepared and 3 failed, 7 are playable. Snapshots may disagree for a moment: 2
    // prepared and 5 failed gives -3, which is raised to 0. The upper bound is itself kept at 0 or
    // more, because std::clamp is undefined when its upper bound is below its lower one.
    if (state.prepareSeparationPending) {
        // Songs that failed count as prepared, but none of them plays.
        const qint64 playable = std::clamp<qint64>(state.prepared - state.prepareFailed, 0, std::max<qint64>(state.prepared, 0));
        return ProductCopy::onboardingPreparingProgressPlayable(QString::number(playable), total);
    }
    return ProductCopy::onboardingPreparingProgress(QString::number(state.prepared), total);
}

// Each snapshot has to be complete, since a value absent from it clears what an earlier one
// showed. The escalation and the hatch are updated in both phases.
void LiveScanScreen::showState(const ScanProgressState& state, const EngineCapabilityReport& capabilities)
{
    const bool preparing = _phase == Phase::preparing;
    _escalation->showHeadline(state.prepareEscalationMessage);
    if (_deferred)
        _deferred->showHeadline(state.prepareDeferred ? std::optional(ScanNotes::deferredHeadline()) : std::nullopt);
    // The line, the bar and the current item must all come from the same phase's fields; mixing
    // them would show scan counts beside a preparing bar.
    _progressLine->setText(preparing ? preparingLine(state) : scanningLine(state));
    OnboardingBlocks::setBarFraction(_bar, preparing ? state.prepareFraction() : state.fraction());
    const std::optional<QString>& current = preparing ? state.currentItem : state.currentFile;
    // File names can be very long, so the text is bounded before it reaches the label.
    OnboardingBlocks::showText(_current, current ? std::optional(ShownText::bounded(*current)) : std::nullopt);
    _hatch->showState(state);
    _unknownStages->setVisible(!state.unknownStages.isEmpty());
    // The placement comes from the engine's capabilities and not from the scan state, so it is
    // worked out again with each snapshot.
    if (_placement)
        OnboardingBlocks::showText(_placement, ScanNotes::separationPlacementText(capabilities.separationPlacement));
}
