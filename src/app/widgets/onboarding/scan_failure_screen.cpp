/*
 * Builds one of three failure layouts in the constructor, chosen by the scan stage, and doesn't
 * change it afterwards except for the copy button and the retry state. The details text is made
 * once from the state and serves both what is shown and what is copied. Retry, skip and a
 * successful copy leave as signals, so the owner decides what follows. Retry stays disabled until
 * the owner calls `setRetryAvailable`.
 */
#include "widgets/onboarding/scan_failure_screen.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "models/onboarding/scan_failure_details.h"
#include "models/onboarding/scan_progress_state.h"
#include "platform/clipboard.h"
#include "utils/app_log.h"
#include "utils/shown_text.h"
#include "widgets/failure/failure_details.h"
#include "widgets/onboarding/onboarding_blocks.h"
#include "widgets/onboarding/outcome_blocks.h"
#include "widgets/onboarding/retry_row.h"
#include "widgets/theme/theme_icon.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ScanFailureScreen::ScanFailureScreen(ScanStage stage, const ScanProgressState& state, Clipboard& clipboard,
                                     bool detailsCopied, QWidget* parent)
    : QWidget(parent)
    , _clipboard(clipboard)
    , _details(scanFailureDetails(state))
{
    // The layout must exist before a build method runs, since those methods and their helpers add
    // to `layout()`.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // Any stage other than the two named ones gets the general error layout.
    if (stage == ScanStage::cloudError)
        buildCloudError();
    else if (stage == ScanStage::configError)
        buildConfigError(state, detailsCopied);
    else
        buildError(state);
}

QString ScanFailureScreen::errorHeading(const ScanProgressState& state)
{
    // An absent code never equals the string, so a failure without a code gets the general
    // heading.
    return state.code == QStringLiteral("insufficient_disk") ? QStringLiteral("Not enough disk space")
                                                             : QStringLiteral("Scan didn't finish");
}

QString ScanFailureScreen::errorBody(const ScanProgressState& state)
{
    // An absent code becomes an empty string, which matches none of the cases and falls through to
    // the general advice at the end.
    const QString code = state.code.value_or(QString());
    // Only this case prefers the message carried by the state; the other codes have fixed
    // sentences. With "insufficient_disk" and no message, the built-in sentence about freeing up
    // space is used.
    if (code == QStringLiteral("insufficient_disk"))
        return state.errorMessage.value_or(
            QStringLiteral("There isn't enough free space to prepare your library. Free up space, then try again."));
    if (code == QStringLiteral("invalid_directory"))
        return QStringLiteral("Couldn't find that folder. Check that it still exists, then try again.");
    if (code == QStringLiteral("scan_interrupted"))
        return QStringLiteral("The scan was interrupted. Scan the same folder again to pick up where it left off.");
    return QStringLiteral("Scan the same folder again. If it keeps failing, send diagnostics from Settings.");
}

void ScanFailureScreen::buildCloudError()
{
    // The cast holds because the constructor installs a `QVBoxLayout` before it calls this.
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->addWidget(OnboardingBlocks::heading(QStringLiteral("Couldn't look up your songs"), this));
    column->addWidget(OnboardingBlocks::sub(QStringLiteral("Check your internet connection, then try again."), QString(), this));
    addRetryRow();
    addSkipHatch();
}

void ScanFailureScreen::buildConfigError(const ScanProgressState& state, bool copied)
{
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->addWidget(OnboardingBlocks::heading(QStringLiteral("Song lookup access isn't working"), this));
    column->addWidget(OnboardingBlocks::sub(ProductCopy::onboardingAlphaAccessBody(), QString(), this));
    // The message only decides whether the line appears; its text is the full details, passed
    // through `ShownText::bounded` for display, while `copyDetails` takes them as they are.
    if (state.errorMessage)
        column->addWidget(OnboardingBlocks::sub(ShownText::bounded(_details), kConfigDetailKey, this));
    _copy = OnboardingBlocks::secondaryButton(QString(), kCopyDetailsKey, this);
    column->addWidget(_copy, 0, Qt::AlignLeft);
    // A screen built again after an earlier copy starts in the copied state, so the confirmation
    // outlasts the rebuild.
    if (copied) {
        showCopied();
    } else {
        _copy->setIcon(themeIcon(ThemeIcon::copy, QColor::fromRgba(Palette::kSecondaryText)));
        _copy->setText(QStringLiteral("Copy details"));
    }
    // Measured after the icon and label are set, because the size hint depends on both; measured
    // on the button as created, with no text, it would come out too small.
    _copy->setMinimumWidth(_copy->sizeHint().width() + OnboardingBlocks::kButtonPadding);
    connect(_copy, &QPushButton::clicked, this, &ScanFailureScreen::copyDetails);
    addSkipHatch();
}

void ScanFailureScreen::buildError(const ScanProgressState& state)
{
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->addWidget(OnboardingBlocks::heading(errorHeading(state), this));
    // The body can be a message from the state rather than a fixed sentence, so it is bounded
    // before it is shown.
    column->addWidget(OnboardingBlocks::sub(ShownText::bounded(errorBody(state)), QString(), this));
    if (state.code == QStringLiteral("insufficient_disk")) {
        // `diskFigures` returns null when it has nothing to show, and then no row is added.
        if (QWidget* figures = OutcomeBlocks::diskFigures(state, this))
            column->addWidget(figures);
    }
    auto* details = new FailureDetails(_details, false, _clipboard, this);
    details->setObjectName(kErrorDetailsKey);
    column->addWidget(details);
    addRetryRow();
    addSkipHatch();
}

void ScanFailureScreen::addRetryRow()
{
    // This is the one place `_retry` is set, and the configuration layout doesn't call it, so the
    // pointer stays null there.
    _retry = new RetryRow(this);
    layout()->addWidget(_retry);
    connect(_retry, &RetryRow::retryPressed, this, &ScanFailureScreen::retryPressed);
}

void ScanFailureScreen::addSkipHatch()
{
    layout()->addWidget(OutcomeBlocks::skipHatch([this] { emit skipPressed(); }, this));
}

void ScanFailureScreen::setRetryAvailable(bool available)
{
    // Lets the owner pass the retry state to whichever failure is showing: without a retry row the
    // call does nothing.
    if (_retry)
        _retry->setAvailable(available);
}

void ScanFailureScreen::copyDetails()
{
    // `setText` returns a value only on failure. The failure is logged, the button keeps its label
    // so it can be pressed again, and `detailsCopied` isn't sent, so the owner doesn't record a
    // copy that didn't happen.
    if (const std::optional<QString> failure = _clipboard.setText(_details)) {
        AppLog::w(QStringLiteral("onboarding"), QStringLiteral("copying the scan failure details failed"), *failure);
        return;
    }
    showCopied();
    emit detailsCopied();
}

void ScanFailureScreen::showCopied()
{
    // Needs `_copy` to exist, so `buildConfigError` creates the button before it calls this.
    _copy->setIcon(themeIcon(ThemeIcon::check, QColor::fromRgba(Palette::kSuccess)));
    _copy->setText(QStringLiteral("Details copied"));
}
