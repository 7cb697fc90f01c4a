/*
 * Builds a column of text lines and two buttons once, then refills and hides them for each scan
 * state handed to it. The constructor makes the labels empty; `showState` asks `MidScanLines::of`
 * which sentences apply and itself decides which button or fallback line goes with them. Clicks
 * leave as signals, so starting the mix or leaving the screen is up to whoever connects to them,
 * and `setIgniting` blocks the play button separately from the state.
 */
#include "widgets/onboarding/mid_scan_hatch.h"

#include "generated/product_copy.h"
#include "models/onboarding/scan_progress_state.h"
#include "utils/shown_text.h"
#include "widgets/onboarding/live_failure_list.h"
#include "widgets/onboarding/mid_scan_lines.h"
#include "widgets/onboarding/onboarding_blocks.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

MidScanHatch::MidScanHatch(QWidget* parent)
    : QWidget(parent)
    , _background(OnboardingBlocks::sub(QString(), kBackgroundKey, this))
    , _rate(OnboardingBlocks::sub(QString(), kRateKey, this))
    , _untimed(OnboardingBlocks::sub(QString(), kUntimedKey, this))
    , _separation(OnboardingBlocks::sub(QString(), kSeparationKey, this))
    , _failed(OnboardingBlocks::sub(QString(), kFailedKey, this))
    , _failedReason(OnboardingBlocks::sub(QString(), kFailedReasonKey, this))
    , _failures(new LiveFailureList(this))
    , _play(OnboardingBlocks::primaryButton(QString(), kStartMixingKey, this))
    , _nothingReady(OnboardingBlocks::sub(
          QStringLiteral("No songs are ready for a mix yet. The scan keeps running, and you can leave this screen."), QString(), this))
    , _shortfall(OnboardingBlocks::sub(QString(), kShortfallKey, this))
    , _continue(OnboardingBlocks::secondaryButton(QStringLiteral("Continue without waiting"), kContinueKey, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(8);
    // The order of this list is the order on screen. These labels have no text yet, so they start
    // hidden, and a hidden widget takes no room in the column. The rows added below get their
    // visibility from `showState`.
    for (QWidget* line : {_background, _rate, _untimed, _separation, _failed, _failedReason}) {
        line->hide();
        column->addWidget(line);
    }
    column->addWidget(_failures);
    column->addWidget(_play, 0, Qt::AlignLeft);
    column->addWidget(_nothingReady);
    column->addWidget(_shortfall);
    column->addWidget(_continue, 0, Qt::AlignLeft);
    connect(_play, &QPushButton::clicked, this, &MidScanHatch::playPressed);
    connect(_continue, &QPushButton::clicked, this, &MidScanHatch::continuePressed);
}

void MidScanHatch::showState(const ScanProgressState& state)
{
    const MidScanLines lines = MidScanLines::of(state);
    // With nothing to tell, the whole block is hidden and the children keep their old text, which
    // the next state that isn't empty overwrites.
    setVisible(!lines.empty());
    if (lines.empty())
        return;
    OnboardingBlocks::showText(_background, lines.background);
    OnboardingBlocks::showText(_rate, lines.rate);
    OnboardingBlocks::showText(_untimed, lines.untimed);
    OnboardingBlocks::showText(_separation, lines.separation);
    OnboardingBlocks::showText(_failed, lines.failed);
    OnboardingBlocks::showText(_failedReason, lines.failedReason ? std::optional(ShownText::bounded(*lines.failedReason)) : std::nullopt);
    _failures->showFailures(state.fileFailures);

    // One of three rows shows: the play button when playable, the "no songs" line when not
    // playable with 0 ready, else the shortfall. If 3 songs are ready, `neededCount()` is 5 and
    // `meetsMinClips()` is false, the shortfall sentence gets "3" and "5". The continue button
    // joins both rows that can't play.
    const bool playable = state.meetsMinClips();
    _play->setVisible(playable);
    if (playable)
        _play->setText(ProductCopy::onboardingPlayMixReady(lines.ready));
    _nothingReady->setVisible(!playable && lines.ready < 1);
    OnboardingBlocks::showText(_shortfall, !playable && lines.ready >= 1
                                               ? std::optional(ProductCopy::onboardingShortfall(QString::number(lines.ready),
                                                                                                QString::number(state.neededCount())))
                                               : std::nullopt);
    _continue->setVisible(!playable);
}

void MidScanHatch::setIgniting(bool igniting)
{
    // `showState` doesn't touch the enabled flag, so a scan update that arrives during ignition
    // can't enable the button again.
    _play->setEnabled(!igniting);
}
