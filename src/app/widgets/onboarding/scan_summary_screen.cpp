/*
 * Composes the summary of a completed scan from top to bottom in the constructor, leaving out
 * blocks that don't apply. Two findings steer it: whether the scan was halted, and whether a
 * systemic failure explains the result. Either one replaces the plain not-ready sentence with its
 * own banner. Afterwards only the play button changes, through `setIgniting`, and it exists only
 * when the scan has enough songs for a mix.
 */
#include "widgets/onboarding/scan_summary_screen.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "models/onboarding/scan_progress_state.h"
#include "models/onboarding/systemic_scan_failure.h"
#include "widgets/onboarding/onboarding_blocks.h"
#include "widgets/onboarding/outcome_blocks.h"
#include "widgets/onboarding/scan_notes.h"
#include "widgets/theme/theme_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Either sign is enough: a backfill that is running counts even when its pending number is 0.
bool moreComing(const ScanProgressState& state)
{
    return state.backfillPending >= 1 || state.backfillRunning;
}

// Lets a block maker return null for "nothing to show" without a check at each call.
void addIf(QVBoxLayout* column, QWidget* widget)
{
    if (widget)
        column->addWidget(widget);
}

}  // namespace

ScanSummaryScreen::ScanSummaryScreen(const ScanProgressState& state, const EngineCapabilityReport& report,
                                     const std::optional<QString>& posture, Clipboard& clipboard, QWidget* parent)
    : QWidget(parent)
{
    using namespace OutcomeBlocks;
    const bool halted = state.stoppedReason.has_value();
    // Needs the capability report as well as the scan state. The result is used three times below:
    // to hold back the not-ready sentence, to add the banner and to avoid a second network
    // message.
    const std::optional<SystemicScanFailure> systemic = classifySystemicScanFailure(state, report);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(
        OnboardingBlocks::heading(halted ? QStringLiteral("Scan stopped early") : QStringLiteral("Library added"), this));
    if (halted)
        column->addWidget(haltedBanner(state, clipboard, this));
    // Enough ready songs bring the play button even after a halt or a systemic failure, so those
    // banners can stand beside it.
    if (state.meetsMinClips()) {
        column->addWidget(OnboardingBlocks::sub(mixReadyLine(state), kMixLineKey, this));
        _play = OnboardingBlocks::primaryButton(QString(), kPlayKey, this);
        _play->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        column->addWidget(_play);
        connect(_play, &QPushButton::clicked, this, &ScanSummaryScreen::playPressed);
        // The button was made without text, so this call gives it its first icon and label.
        setIgniting(false, QString());
    } else if (!systemic && !halted) {
        const std::optional<QString> sentence = notReadySentence(state);
        // With 3 songs ready and 5 needed, the sentence is a shortfall and carries
        // `kShortfallKey`; with 0 ready it goes in without a key.
        const bool shortfall = state.readyCount() >= 1;
        addIf(column, sentence ? OnboardingBlocks::sub(*sentence, shortfall ? kShortfallKey : QString(), this) : nullptr);
    }
    if (systemic)
        column->addWidget(systemicBanner(*systemic, this));
    addIf(column, postureDisclosure(posture, this));
    // Unlike its neighbours, the chip row is added for any completed scan, whatever the counts.
    column->addWidget(statChipRow(state, this));
    if (!state.fileFailures.isEmpty())
        column->addWidget(failuresExpander(state.fileFailures, this));
    addIf(column, backfillBanner(state, this));
    if (state.cataloged > 0)
        column->addWidget(OnboardingBlocks::sub(ProductCopy::onboardingUploadSummary(state.cataloged), kUploadKey, this));
    if (state.unsupportedFiles > 0)
        column->addWidget(
            OnboardingBlocks::sub(unsupportedFilesSentence(state.unsupportedFiles, state.unsupportedExts), QString(), this));
    // A systemic network failure already has its banner above, so this line would repeat it. With
    // 4 lookup errors it appears when there is no systemic failure or one of another kind.
    if (state.cloudErrors > 0 && (!systemic || systemic->kind != SystemicFailureKind::network))
        column->addWidget(OnboardingBlocks::sub(
            QStringLiteral("Couldn't look up some songs online. Check your internet connection, then scan again."), QString(),
            this));
    if (!state.unknownStages.isEmpty())
        column->addWidget(OnboardingBlocks::sub(ScanNotes::unknownStagesText(), ScanNotes::kUnknownStagesKey, this));

    auto* doneRow = new QHBoxLayout();
    // The stretch takes the spare width and pushes the button to the right.
    doneRow->addStretch(1);
    QPushButton* done = OnboardingBlocks::primaryButton(QStringLiteral("Done"), kDoneKey, this);
    doneRow->addWidget(done);
    column->addLayout(doneRow);
    connect(done, &QPushButton::clicked, this, &ScanSummaryScreen::donePressed);
}

void ScanSummaryScreen::setIgniting(bool igniting, const QString& label)
{
    // Without enough songs there is no play button, and the page still passes its igniting state
    // to any summary it builds.
    if (!_play)
        return;
    // Disabled while igniting, so a second press can't send `playPressed` again before the state
    // is reset.
    _play->setEnabled(!igniting);
    if (igniting) {
        _play->setIcon(themeIcon(ThemeIcon::hourglass, QColor::fromRgba(Palette::kSecondaryText)));
        _play->setText(label);
    } else {
        // The idle label is fixed here, so `label` is ignored when `igniting` is false.
        _play->setIcon(themeIcon(ThemeIcon::play, Qt::white));
        _play->setText(QStringLiteral("Play mix"));
    }
}

QString ScanSummaryScreen::mixReadyLine(const ScanProgressState& state)
{
    const qint64 ready = state.readyCount();
    const bool more = moreComing(state);
    // One song needs its own singular wording. For example, 1 ready with 2 pending adds that the
    // rest are still getting ready, while 12 ready with no backfill takes the plain plural
    // sentence with "12".
    if (ready == 1)
        return more ? QStringLiteral("1 song is ready for a mix. The rest are still getting ready.")
                    : QStringLiteral("1 song is ready for a mix.");
    return more ? ProductCopy::onboardingMixReadyManyWithMore(QString::number(ready))
                : ProductCopy::onboardingMixReadyMany(QString::number(ready));
}

std::optional<QString> ScanSummaryScreen::notReadySentence(const ScanProgressState& state)
{
    if (state.readyCount() < 1) {
        return state.localized < 1 ? QStringLiteral("No songs are ready for a mix yet. You can add more music any time.")
                                   : QStringLiteral("Your songs are ready to play in a mix.");
    }
    // From here at least one song is ready but the minimum isn't met, as the constructor asks for
    // this sentence only then. With 3 ready and 5 needed, both numbers go into the text.
    const QString ready = QString::number(state.readyCount());
    const QString needed = QString::number(state.neededCount());
    // A pending or running backfill can still close the gap, so the wording differs from that of a
    // scan with nothing more to come.
    if (state.backfillPending > 0 || state.backfillRunning)
        return ProductCopy::onboardingSummaryShortfallWithBackfill(ready, needed);
    return ProductCopy::onboardingSummaryShortfallNoBackfill(ready, needed);
}
