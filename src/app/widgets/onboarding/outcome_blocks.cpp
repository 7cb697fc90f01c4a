/*
 * Builds the pieces that report how a scan ended: banners, count chips, an expandable list of
 * failed files and a way to skip. Small helpers first choose the wording and colour from the
 * scan's state, then the builders turn that into new widgets under the given parent. Nothing is
 * kept between calls and the widgets do not follow the state, so a changed snapshot needs new
 * ones. postureDisclosure(), backfillBanner() and diskFigures() return null when they have nothing
 * to say, so their result must be tested before use. File names, error texts, remedies and the
 * disk folder pass through ShownText::bounded() before display.
 */
#include "widgets/onboarding/outcome_blocks.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "models/onboarding/scan_failure_details.h"
#include "models/onboarding/scan_progress_state.h"
#include "models/onboarding/systemic_scan_failure.h"
#include "utils/failure_copy.h"
#include "utils/shown_text.h"
#include "widgets/alternatives/elided_text.h"
#include "widgets/elided_label.h"
#include "widgets/failure/failure_details.h"
#include "widgets/library/plain_label.h"
#include "widgets/onboarding/onboarding_banner.h"
#include "widgets/onboarding/onboarding_blocks.h"
#include "widgets/onboarding/stat_chip_view.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace OutcomeBlocks {

namespace {

// The headline and remedy of a shared cause.
struct SystemicCopy {
    QString headline;
    QString remediation;
};

// A chip of a finished scan's counts with its colour.
struct StatChip {
    QString text;
    QRgb color;
};

// The banner for songs prepared in the background.
struct BackfillCopy {
    QString text;
    QRgb color;
};

// Line limits for one failed file: an entry with a remedy takes up to 4 lines for it and 2 for the
// error, an entry without one only the 2 error lines.
constexpr int kRemedyLines = 4;
constexpr int kErrorLines = 2;

QLabel* boldLine(const QString& text, const QString& key, QWidget* parent)
{
    QLabel* label = plainLabel(ShownText::bounded(text), key, parent);
    // Starts from the label's own font, so only the weight changes and the family and size stay.
    QFont bold = label->font();
    bold.setWeight(QFont::DemiBold);
    label->setFont(bold);
    return label;
}

ElidedText* clampedText(const QString& text, int lines, QRgb color, QWidget* parent)
{
    auto* view = new ElidedText(ShownText::bounded(text), lines, parent);
    // fromRgba() keeps the alpha of the colour, which the plain QColor constructor would drop.
    view->setColor(QColor::fromRgba(color));
    return view;
}

SystemicCopy systemicCopy(const SystemicScanFailure& failure)
{
    switch (failure.kind) {
    case SystemicFailureKind::install: {
        // The headline gets specific only when the list is empty or holds exactly one known item.
        // Two items, such as stem_separation with speech_to_text, or one that is not known here,
        // keep this general sentence.
        QString headline = QStringLiteral("Some parts of Quorbel aren't working on this computer.");
        if (failure.items.isEmpty())
            headline = QStringLiteral("Quorbel can't prepare songs on this computer.");
        else if (failure.items == QStringList{QStringLiteral("stem_separation")})
            headline = QStringLiteral("Preparing songs for mashups isn't working on this computer.");
        else if (failure.items == QStringList{QStringLiteral("speech_to_text")})
            headline = QStringLiteral("Getting lyrics isn't working on this computer.");
        return {headline, ProductCopy::onboardingSystemicInstallRemediation()};
    }
    case SystemicFailureKind::network:
        return {QStringLiteral("Couldn't look up these songs online."),
                QStringLiteral("Check your internet connection, then scan again.")};
    case SystemicFailureKind::cloudDelivery:
        return {QStringLiteral("The online analysis for these songs didn't arrive."),
                ProductCopy::onboardingSystemicCloudDeliveryRemediation()};
    // Leaves the switch for the general copy below, which makes no claim about the cause beyond
    // the files sharing one error.
    case SystemicFailureKind::unknown: break;
    }
    return {QStringLiteral("These files all failed with the same error."), ProductCopy::onboardingSystemicUnknownRemediation()};
}

// The chips of a finished scan's counts, in order.
QList<StatChip> statChips(const ScanProgressState& state)
{
    // The ready chip is added even for zero, so the row is never empty, and it takes the success
    // colour from one song on. The others appear only above zero. With localized 12, matched 0,
    // cataloged 3, cloudErrors 0 and errors 1 the row has three chips: ready, analyzed and "1
    // failed".
    QList<StatChip> chips;
    chips.append({ProductCopy::onboardingStatReady(QString::number(state.localized)),
                  state.localized >= 1 ? Palette::kSuccess : Palette::kSecondaryText});
    if (state.matched > 0)
        chips.append({ProductCopy::onboardingStatMatched(QString::number(state.matched)), Palette::kSecondaryText});
    if (state.cataloged > 0)
        chips.append({ProductCopy::onboardingStatAnalyzed(QString::number(state.cataloged)), Palette::kSecondaryText});
    if (state.cloudErrors > 0)
        chips.append({ProductCopy::onboardingStatUnreachable(QString::number(state.cloudErrors)), Palette::kFailure});
    if (state.errors > 0)
        chips.append({state.errors == 1 ? QStringLiteral("1 failed") : ProductCopy::onboardingStatErrorsMany(QString::number(state.errors)),
                      Palette::kFailure});
    return chips;
}

// None when no banner applies.
std::optional<BackfillCopy> backfillCopy(const ScanProgressState& state)
{
    // The order decides when several flags are set: an error hides a running backfill, and a
    // running one hides a finished one.
    if (state.backfillError)
        return BackfillCopy{
            QStringLiteral("Couldn't finish preparing the rest of your songs. Scan again to pick up where it stopped."),
            Palette::kFailure};
    // Pending songs count as running even without the flag. Only a count of exactly 1 takes the
    // singular; 0 with the flag set uses the plural copy.
    if (state.backfillRunning || state.backfillPending > 0) {
        return BackfillCopy{state.backfillPending == 1
                                ? QStringLiteral("1 more song is getting ready in the background.")
                                : ProductCopy::onboardingBackfillRunningMany(QString::number(state.backfillPending)),
                            Palette::kAccent};
    }
    if (state.backfillDone) {
        // Failed songs change the sentence but not the colour: a backfill that finished with
        // failures is still shown as a success.
        return BackfillCopy{state.backfillFailed < 1 ? QStringLiteral("The rest of your songs finished preparing.")
                                                     : ProductCopy::onboardingBackfillDoneWithFailures(state.backfillFailed),
                            Palette::kSuccess};
    }
    return std::nullopt;
}

}  // namespace


QString unsupportedFilesSentence(qint64 count, const QStringList& extensions)
{
    // Joined once for both wordings that name the extensions, so .wma and .m4p in the list read
    // ".wma, .m4p". An empty list selects the sentences without them.
    const QString joined = extensions.join(QStringLiteral(", "));
    if (count == 1) {
        return extensions.isEmpty()
                   ? QStringLiteral("1 unsupported file was skipped. Convert it to mp3, flac, or wav to include it.")
                   : ProductCopy::onboardingUnsupportedFileOneWithExtensions(joined);
    }
    // Every count other than 1 ends here, zero included, so a caller that wants no sentence for
    // zero has to test for it first.
    return extensions.isEmpty() ? ProductCopy::onboardingUnsupportedFilesMany(QString::number(count))
                                : ProductCopy::onboardingUnsupportedFilesManyWithExtensions(QString::number(count), joined);
}

QString haltedLeftText(const std::optional<qint64>& remaining)
{
    // An unknown count is kept apart from zero: it reads "Some songs", while a known 0 goes to the
    // plural copy below.
    if (!remaining)
        return QStringLiteral("Some songs");
    if (*remaining == 1)
        return QStringLiteral("1 song");
    return ProductCopy::homeLibraryTrackMany(QString::number(*remaining));
}

std::optional<QString> diskFiguresLine(const ScanProgressState& state)
{
    const std::optional<qint64>& needed = state.diskNeededBytes;
    const std::optional<qint64>& free = state.diskFreeBytes;
    // The pair is tested first because each single test below would also match when both figures
    // are known. Presence is tested, not the value, so 0 free bytes is still reported.
    if (needed && free)
        return ProductCopy::onboardingDiskFiguresNeedsAndFree(formatScanBytes(*needed), formatScanBytes(*free));
    if (free)
        return ProductCopy::onboardingDiskFiguresFreeOnly(formatScanBytes(*free));
    if (needed)
        return ProductCopy::onboardingDiskFiguresNeedsOnly(formatScanBytes(*needed));
    return std::nullopt;
}

QWidget* haltedBanner(const ScanProgressState& state, Clipboard& clipboard, QWidget* parent)
{
    auto* banner = new OnboardingBanner(kHaltedKey, Palette::kFailure, parent);
    // Title and body depend on the fault kind, the number of songs left and the reason, each of
    // which may be absent; haltedLeftText() turns the count into words first.
    const ScanHaltCopy copy =
        FailureCopy::scanHaltCopy(state.stoppedFaultKind, haltedLeftText(state.stoppedRemaining), state.stoppedReason);
    banner->column()->addWidget(boldLine(copy.title, kHaltedHeadlineKey, banner));
    banner->column()->addWidget(OnboardingBlocks::sub(copy.body, QString(), banner));
    // Beside the worded title and body, the details keep the engine's values under their field
    // names. Reason, fault kind and message are passed as none when absent, while the remaining
    // line is passed in every case.
    const QString details = FailureCopy::joinDetails({
        state.stoppedReason ? std::optional(QStringLiteral("stopped_reason: ") + *state.stoppedReason) : std::nullopt,
        state.stoppedFaultKind ? std::optional(QStringLiteral("fault_kind: ") + *state.stoppedFaultKind) : std::nullopt,
        QStringLiteral("remaining: ") + state.stoppedRemainingLabel(),
        state.stoppedMessage,
    });
    auto* folded = new FailureDetails(details, false, clipboard, banner);
    folded->setObjectName(kHaltedDetailsKey);
    banner->column()->addWidget(folded);
    return banner;
}

QWidget* systemicBanner(const SystemicScanFailure& failure, QWidget* parent)
{
    auto* banner = new OnboardingBanner(kSystemicKey, Palette::kFailure, parent);
    const SystemicCopy copy = systemicCopy(failure);
    banner->column()->addWidget(boldLine(copy.headline, QString(), banner));
    banner->column()->addWidget(OnboardingBlocks::sub(copy.remediation, QString(), banner));
    return banner;
}

QWidget* postureDisclosure(const std::optional<QString>& posture, QWidget* parent)
{
    // An absent posture compares unequal to both names, so it needs no test of its own and ends in
    // null like an unknown one.
    if (posture == QStringLiteral("fast_start"))
        return OnboardingBlocks::sub(QStringLiteral("Songs that are ready play now. Mashups start as songs finish preparing."),
                                     kFastStartKey, parent);
    if (posture == QStringLiteral("pinned_main_only"))
        return OnboardingBlocks::sub(QStringLiteral("Mix without mashups is on. Your songs play in full and beat-matched, "
                                                    "with no vocal mashups or themes."),
                                     kMainOnlyKey, parent);
    return nullptr;
}

QWidget* statChipRow(const ScanProgressState& state, QWidget* parent)
{
    auto* row = new StatChipRow(parent);
    row->setObjectName(kStatChipsKey);
    // Chips are added in the order statChips() returns them, so a change of order belongs there.
    for (const StatChip& chip : statChips(state))
        row->addChip(chip.text, chip.color);
    return row;
}

QWidget* failuresExpander(const QList<ScanFileFailure>& failures, QWidget* parent)
{
    auto* expander = new QWidget(parent);
    expander->setObjectName(kFailuresKey);
    auto* column = new QVBoxLayout(expander);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* title = new QToolButton(expander);
    title->setObjectName(QStringLiteral("scan-failures-expander-title"));
    // Counts the entries listed below, whereas the failure chip of statChips() shows state.errors;
    // the two numbers come from different sources.
    title->setText(failures.size() == 1 ? QStringLiteral("1 file failed")
                                        : ProductCopy::onboardingFailureFilesMany(QString::number(failures.size())));
    title->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    title->setAutoRaise(true);
    // Only a checkable button emits toggled(), which opens and closes the list.
    title->setCheckable(true);
    title->setCursor(Qt::PointingHandCursor);
    title->setIcon(themeIcon(ThemeIcon::chevronDown, QColor::fromRgba(Palette::kErrorText)));
    ThemeRoles::setTextColor(title, Palette::kErrorText);
    column->addWidget(title, 0, Qt::AlignLeft);

    auto* body = new QWidget(expander);
    auto* entries = new QVBoxLayout(body);
    entries->setContentsMargins(8, 0, 0, 0);
    entries->setSpacing(10);
    // All entries are built now, while the list is still closed; opening it later only changes the
    // visibility of the body.
    for (const ScanFileFailure& failure : failures) {
        auto* entry = new QWidget(body);
        auto* lines = new QVBoxLayout(entry);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        auto* item = new ElidedLabel(ShownText::bounded(failure.item), entry);
        lines->addWidget(item);
        // A remedy that is absent or only white space counts as none, so no blank lines are shown
        // for it.
        const QString remedy = failure.remedy.value_or(QString()).trimmed();
        if (!remedy.isEmpty()) {
            // The remedy takes the error colour and the first place, and the raw error steps back
            // to the secondary colour. Without a remedy the error itself gets the error colour.
            lines->addWidget(clampedText(remedy, kRemedyLines, Palette::kErrorText, entry));
            lines->addWidget(clampedText(failure.error, kErrorLines, Palette::kSecondaryText, entry));
        } else {
            lines->addWidget(clampedText(failure.error, kErrorLines, Palette::kErrorText, entry));
        }
        entries->addWidget(entry);
    }
    // Matches the title, which starts unchecked with the chevron pointing down.
    body->hide();
    column->addWidget(body);
    // With the body as context the connection ends when it is destroyed, so the captured body
    // pointer is not used after that.
    QObject::connect(title, &QToolButton::toggled, body, [title, body](bool open) {
        body->setVisible(open);
        title->setIcon(themeIcon(open ? ThemeIcon::chevronUp : ThemeIcon::chevronDown, QColor::fromRgba(Palette::kErrorText)));
    });
    return expander;
}

QWidget* backfillBanner(const ScanProgressState& state, QWidget* parent)
{
    const std::optional<BackfillCopy> copy = backfillCopy(state);
    if (!copy)
        return nullptr;
    auto* banner = new OnboardingBanner(kBackfillKey, copy->color, parent);
    banner->column()->addWidget(plainLabel(copy->text, QString(), banner));
    return banner;
}

QWidget* diskFigures(const ScanProgressState& state, QWidget* parent)
{
    const std::optional<QString> line = diskFiguresLine(state);
    // Either a figure or the folder is enough for a banner. With only the folder known, it shows
    // the path and the advice without a bold line.
    if (!line && !state.diskDirectory)
        return nullptr;
    auto* banner = new OnboardingBanner(kDiskKey, Palette::kFailure, parent);
    if (line)
        banner->column()->addWidget(boldLine(*line, QString(), banner));
    if (state.diskDirectory) {
        QLabel* directory = OnboardingBlocks::pathLine(banner);
        OnboardingBlocks::showText(directory, ShownText::bounded(*state.diskDirectory));
        banner->column()->addWidget(directory);
    }
    // Added whenever there is a banner, so the advice does not depend on which of the figures are
    // known.
    banner->column()->addWidget(
        OnboardingBlocks::sub(QStringLiteral("Free up space on that drive, then try again."), QString(), banner));
    return banner;
}

QWidget* skipHatch(const std::function<void()>& onSkip, QWidget* parent)
{
    auto* hatch = new QWidget(parent);
    auto* column = new QVBoxLayout(hatch);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QPushButton* skip = OnboardingBlocks::skipButton(hatch);
    column->addWidget(skip, 0, Qt::AlignLeft);
    column->addWidget(OnboardingBlocks::sub(QStringLiteral("You can add music any time from Home."), kSkipNoteKey, hatch));
    // The callback is captured by value because the reference passed in may be gone by the time of
    // the click. It may also be empty, and calling an empty std::function throws.
    QObject::connect(skip, &QPushButton::clicked, hatch, [onSkip] {
        if (onSkip)
            onSkip();
    });
    return hatch;
}

}  // namespace OutcomeBlocks
