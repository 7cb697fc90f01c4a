/*
 * Lays out a right-aligned button with a note below it, where `setAvailable` keeps the two in
 * step: an enabled button hides the note, a disabled one shows it.
 */
#include "widgets/onboarding/retry_row.h"

#include "widgets/onboarding/onboarding_blocks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

RetryRow::RetryRow(QWidget* parent)
    : QWidget(parent)
    , _button(OnboardingBlocks::primaryButton(QStringLiteral("Try again"), kButtonKey, this))
    , _unavailable(OnboardingBlocks::sub(QStringLiteral("Try again needs the folder from that scan, which isn't saved."),
                                         kUnavailableKey, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    row->addWidget(_button);
    column->addLayout(row);
    column->addWidget(_unavailable);
    connect(_button, &QPushButton::clicked, this, &RetryRow::retryPressed);
    // Starts disabled with the note showing, so the owner has to call `setAvailable(true)` once a
    // folder is known.
    setAvailable(false);
}

void RetryRow::setAvailable(bool available)
{
    _button->setEnabled(available);
    _unavailable->setVisible(!available);
}
