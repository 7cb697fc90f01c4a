/*
 * Lays out a fixed page from one scan state, read in the constructor alone: a heading, the folder
 * searched, the files passed over, and two ways on. The state isn't kept, so a changed scan needs
 * a new screen. Both ways on leave as signals.
 */
#include "widgets/onboarding/no_music_screen.h"

#include "generated/product_copy.h"
#include "models/onboarding/scan_progress_state.h"
#include "utils/shown_text.h"
#include "widgets/onboarding/onboarding_blocks.h"
#include "widgets/onboarding/outcome_blocks.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

NoMusicScreen::NoMusicScreen(const ScanProgressState& state, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(kKey);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(OnboardingBlocks::heading(QStringLiteral("No music files found"), this));
    // A missing folder and an empty one are treated alike: the text then asks for a folder instead
    // of naming one.
    const QString folder = state.directory.value_or(QString());
    column->addWidget(OnboardingBlocks::sub(folder.isEmpty()
                                                ? QStringLiteral("Pick the folder where your music is.")
                                                : ProductCopy::onboardingNoMusicBody(ShownText::bounded(folder)),
                                            QString(), this));
    if (state.unsupportedFiles > 0)
        column->addWidget(OnboardingBlocks::sub(
            OutcomeBlocks::unsupportedFilesSentence(state.unsupportedFiles, state.unsupportedExts), QString(), this));
    QPushButton* pick = OnboardingBlocks::primaryButton(QStringLiteral("Pick another folder"), kPickKey, this);
    // The size hint depends on the text and style, so the width is taken after the button is
    // built.
    pick->setMinimumWidth(pick->sizeHint().width() + OnboardingBlocks::kButtonPadding);
    column->addWidget(pick, 0, Qt::AlignLeft);
    connect(pick, &QPushButton::clicked, this, &NoMusicScreen::pickAnotherPressed);
    column->addWidget(OutcomeBlocks::skipHatch([this] { emit skipPressed(); }, this));
}
