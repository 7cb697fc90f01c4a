/*
 * Builds the widgets of the preparation block once, in the order they stand in the column, and
 * then only rewrites texts and visibility. Each `setInputs` call derives its figures from the
 * inputs alone, so no result of an earlier call affects the next. At its centre is a choice
 * between four states that exclude one another: main-only, a running pass, a stopped pass and a
 * settled library. The banners and several notes are decided separately and can stand beside them.
 * The two buttons change nothing here; they call the owner's actions, and the block follows when
 * new inputs arrive.
 */
#include "widgets/home/home_coverage_body.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "utils/rough_duration.h"
#include "widgets/elided_push_button.h"
#include "widgets/home/home_dashboard_page_inputs.h"
#include "widgets/home/home_preparation_copy.h"
#include "widgets/home/home_preparation_figures.h"
#include "widgets/home/phase_sentence.h"
#include "widgets/onboarding/onboarding_banner.h"
#include "widgets/theme/theme_colors.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/theme/theme_icon_view.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"
#include "widgets/theme/wrapped_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The bar counts in thousandths of the whole and not in songs, so its range stays fixed while the
// totals change.
constexpr int kBarSteps = 1000;
constexpr int kBarHeight = 6;
constexpr int kCoverageSpacing = 8;
constexpr int kHaltIconPx = 18;

// A total of zero or less gives an empty bar and avoids the division. The clamp covers a done
// count above the total: 12 of 10 gives 1.0, not 1.2.
double filledShare(qint64 done, qint64 total)
{
    return total < 1 ? 0.0 : std::clamp(double(done) / double(total), 0.0, 1.0);
}

}  // namespace

HomeCoverageBody::HomeCoverageBody(Actions actions, QWidget* parent)
    : QWidget(parent)
    , _actions(std::move(actions))
{
    setObjectName(kKey);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kCoverageSpacing);

    _gaveUp = new OnboardingBanner(QStringLiteral("home-processing-gave-up"), Palette::kWarning, this);
    _gaveUp->column()->addWidget(wrappedLabel({}, QStringLiteral("Some songs couldn't be prepared after 3 tries."),
                                              TypeScale::kBodyPx, _gaveUp));
    column->addWidget(_gaveUp);

    _halt = new OnboardingBanner(QStringLiteral("home-processing-halted"), Palette::kFailure, this);
    // The row layout is made without a parent; `addLayout` below hands it to the banner's column,
    // which then owns it.
    auto* haltRow = new QHBoxLayout();
    haltRow->setSpacing(8);
    // Top alignment keeps the icon beside the first line when the title wraps.
    haltRow->addWidget(new ThemeIconView(ThemeIcon::error, Palette::kErrorText, kHaltIconPx, _halt), 0, Qt::AlignTop);
    QLabel* haltTitle = wrappedLabel(QStringLiteral("home-processing-halted-title"), HomePreparationCopy::kHaltTitle,
                                     TypeScale::kBodyPx, _halt);
    // `font()` gives a read-only reference, so the change is made on a copy and set back.
    QFont bold = haltTitle->font();
    bold.setBold(true);
    haltTitle->setFont(bold);
    haltRow->addWidget(haltTitle, 1);
    _halt->column()->addLayout(haltRow);
    _haltRemedy = wrappedLabel(QStringLiteral("home-processing-halted-remedy"), {}, TypeScale::kCaptionPx, _halt);
    _halt->column()->addWidget(_haltRemedy);
    column->addWidget(_halt);

    _progress = line(QStringLiteral("home-scheduler-progress"));
    _phase = line(QStringLiteral("home-processing-phase"));
    ThemeRoles::makeCaption(_phase);
    _bar = new QProgressBar(this);
    _bar->setObjectName(QStringLiteral("home-processing-bar"));
    _bar->setRange(0, kBarSteps);
    _bar->setTextVisible(false);
    _bar->setFixedHeight(kBarHeight);
    column->addWidget(_bar);
    _eta = line(QStringLiteral("home-processing-eta"));
    _estimate = line(QStringLiteral("home-processing-eta-estimate"));
    _estimate->setText(QStringLiteral("This time is an estimate."));
    ThemeRoles::makeCaption(_estimate);
    _stopped = line(QStringLiteral("home-processing-stopped"));
    _readiness = line(QStringLiteral("home-coverage-readiness"));
    _skipped = line(QStringLiteral("home-processing-skipped"));
    _mainOnly = line(QStringLiteral("home-coverage-main-only"));
    _gpuRedo = line(QStringLiteral("home-gpu-redo-pending"));
    _gpuRedo->setText(QStringLiteral("Some songs were prepared on the processor because the graphics card was busy. "
                                     "They'll be improved when it's free."));
    ThemeRoles::makeCaption(_gpuRedo);
    _fastStart = line(QStringLiteral("home-coverage-fast-start"));
    ThemeRoles::makeCaption(_fastStart);

    // Both buttons are children of this row, so hiding the row hides them whatever their own
    // visibility says.
    _handStart = new QWidget(this);
    _handStart->setObjectName(QStringLiteral("home-process-now-row"));
    auto* handStartRow = new QHBoxLayout(_handStart);
    handStartRow->setContentsMargins(0, 0, 0, 0);
    _processNow = new ElidedPushButton(HomePreparationCopy::kPrepareAction, _handStart);
    _processNow->setObjectName(QStringLiteral("home-process-now"));
    ThemeRoles::makeFilledButton(_processNow);
    _processNow->setIcon(themeIcon(ThemeIcon::magicWand, QColor::fromRgba(ThemeColors::kPrimaryText)));
    // An empty `std::function` throws when called, so an action left unset makes the button do
    // nothing. The same holds for Stop below.
    connect(_processNow, &QPushButton::clicked, this, [this] {
        if (_actions.onProcessNow)
            _actions.onProcessNow();
    });
    handStartRow->addWidget(_processNow, 1);
    _stop = new QPushButton(QStringLiteral("Stop"), _handStart);
    _stop->setObjectName(QStringLiteral("home-stop-processing"));
    ThemeRoles::makeTextButton(_stop, Palette::kAccent);
    connect(_stop, &QPushButton::clicked, this, [this] {
        if (_actions.onStopProcessing)
            _actions.onStopProcessing();
    });
    handStartRow->addWidget(_stop);
    column->addWidget(_handStart);

    _pausedNote = line(QStringLiteral("home-process-now-paused"));
    _pausedNote->setText(QStringLiteral("Paused while a mix plays. Preparing resumes when the mix stops."));
    _note = line(QStringLiteral("home-process-now-note"));
    _note->setText(QStringLiteral("Preparing adds the vocals and instrumental that mashups need. Other details may keep "
                                  "filling in, and mixing doesn't wait for them."));
    _unavailable = line(QStringLiteral("home-process-now-unavailable"));
    _unavailable->setText(QStringLiteral("You can't start this by hand on this computer. These songs finish as your "
                                         "library finishes preparing."));
    for (QLabel* note : {_pausedNote, _note, _unavailable})
        ThemeRoles::makeCaption(note);
}

// Appends the new label to the end of the column, so the order of the calls in the constructor is
// the order on screen. The column layout must already be installed. The label starts with no text;
// the caller or `setInputs` fills it.
QLabel* HomeCoverageBody::line(const QString& key)
{
    QLabel* label = wrappedLabel(key, {}, TypeScale::kBodyPx, this);
    layout()->addWidget(label);
    return label;
}

void HomeCoverageBody::setInputs(const HomeDashboardPageInputs& inputs)
{
    const HomePreparationFigures figures = HomePreparationFigures::of(inputs);
    const std::optional<QString> skip = HomePreparationCopy::skipSentence(inputs.skippedReason);
    // The four flags form a chain in which each rules out those before it, so exactly one is true.
    // If the figures report both an active pass and stopped work, `pass` wins and `stopped` is
    // false. A main-only pin counts only once readiness is known; until then the later states
    // apply.
    const bool mainOnly = figures.pinnedMainOnly && inputs.readinessKnown;
    const bool pass = !mainOnly && figures.passActive;
    const bool stopped = !mainOnly && !pass && figures.stoppedWithWork;
    const bool settled = !mainOnly && !pass && !stopped;

    // The two banners depend on their own inputs and not on the four states, so both can be up at
    // once, over any of them.
    _gaveUp->setVisible(inputs.gaveUp);
    _halt->setVisible(inputs.haltCode.has_value());
    // The remedy is written on every call, even while the box is hidden, so text from an earlier
    // halt can't linger. A halt that brings no remedy gets the general advice.
    _haltRemedy->setText(inputs.haltRemedy.value_or(
        QStringLiteral("This computer can't prepare songs right now. Close Quorbel and open it again, then start preparing again.")));

    const QString done = QString::number(inputs.processingDone);
    const QString total = QString::number(inputs.processingTotal);
    _progress->setText(ProductCopy::libraryPreparationProgressNow(done, total));
    _progress->setVisible(pass);
    const std::optional<QString> phase = phaseSentence(inputs.phase, inputs.phaseIndex, inputs.phaseTotal);
    _phase->setText(phase.value_or(QString()));
    _phase->setVisible(pass && phase.has_value());
    // The share is scaled to the bar's steps and cut to a whole number: 45 of 120 is 0.375, which
    // sets 375, and 1 of 3 sets 333.
    _bar->setValue(int(filledShare(inputs.processingDone, inputs.processingTotal) * kBarSteps));
    _bar->setVisible(pass);
    // A pass can still be active when its counts are level, say 120 of 120. The progress line and
    // bar then stay, but the time left and its estimate note go.
    const bool timeLeft = pass && inputs.processingDone < inputs.processingTotal;
    const QString eta = roughDuration(inputs.etaSeconds);
    _eta->setText(inputs.pausedForMix ? ProductCopy::libraryPreparationEtaLeftPaused(eta)
                                      : ProductCopy::libraryPreparationEtaLeft(eta));
    _eta->setVisible(timeLeft);
    _estimate->setVisible(timeLeft && inputs.etaIsEstimate);

    _stopped->setText(ProductCopy::libraryPreparationStoppedBody(figures.stoppedOutstanding));
    _stopped->setVisible(stopped);
    _readiness->setText(HomePreparationCopy::readinessSentence(inputs));
    _readiness->setVisible(settled);

    // With no skip sentence the label is emptied as well as hidden.
    _skipped->setText(skip.value_or(QString()));
    _skipped->setVisible(skip.has_value());
    _mainOnly->setText(ProductCopy::libraryPreparationMainOnlyBody(figures.mainOnlyReady));
    _mainOnly->setVisible(mainOnly);
    _gpuRedo->setVisible(!mainOnly && inputs.gpuRedoPending > 0);
    _fastStart->setText(ProductCopy::libraryPreparationFastStartNote(QString::number(inputs.mixReady),
                                                                     QString::number(inputs.libraryTotal)));
    // The note needs all four conditions; in particular, a coverage gap below 1 hides it even when
    // the figures call for a fast start.
    _fastStart->setVisible(!mainOnly && figures.fastStart && inputs.readinessKnown && figures.coverageGap >= 1);

    const bool handStart = !mainOnly && figures.offersHandStart(inputs);
    _handStart->setVisible(handStart);
    _processNow->setText(inputs.gaveUp ? HomePreparationCopy::kTryAgain : HomePreparationCopy::kPrepareAction);
    // A playing mix disables the button but leaves the row in place. Of the two notes below,
    // exactly one shows whenever the row does: the paused one during a mix, the general one
    // otherwise.
    _processNow->setEnabled(!inputs.pausedForMix);
    // Stop also needs the row around it to be visible, so an unfinished pass alone doesn't bring
    // it on screen.
    _stop->setVisible(figures.passUnfinished(inputs));
    _pausedNote->setVisible(handStart && inputs.pausedForMix);
    _note->setVisible(handStart && !inputs.pausedForMix);
    // Covers what is left when songs are still missing but there is no row to start them from.
    // Main-only is already ruled out here, so `figures.passActive` means the same as `pass` above.
    _unavailable->setVisible(!mainOnly && !handStart && !figures.passActive && figures.coverageGap >= 1);
}
