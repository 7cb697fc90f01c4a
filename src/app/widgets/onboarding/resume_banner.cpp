/*
 * Builds the banner's labels and button once, hidden, and leaves each `showResume` call to choose
 * which of them appear. The state it is given is kept as well, because the button's click reads
 * the folder from there.
 */
#include "widgets/onboarding/resume_banner.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "widgets/library/plain_label.h"
#include "widgets/onboarding/onboarding_banner.h"
#include "widgets/onboarding/onboarding_blocks.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ResumeBanner::ResumeBanner(QWidget* parent)
    : QWidget(parent)
    , _banner(new OnboardingBanner(kKey, Palette::kAccent, this))
    , _line(plainLabel(QString(), QString(), _banner))
    , _folderLost(OnboardingBlocks::sub(
          QStringLiteral("The folder from that scan wasn't saved. Choose it again below and scan it to pick up where it stopped."),
          QString(), _banner))
    , _directory(OnboardingBlocks::pathLine(_banner))
    , _button(OnboardingBlocks::primaryButton(QStringLiteral("Resume preparing"), kButtonKey, _banner))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_banner);
    QVBoxLayout* column = _banner->column();
    column->addWidget(_line);
    column->addWidget(_folderLost);
    column->addWidget(_directory);
    column->addWidget(_button, 0, Qt::AlignLeft);
    // The folder is read at click time, so a press sends the one from the latest `showResume`, and
    // nothing when that state has none.
    connect(_button, &QPushButton::clicked, this, [this] {
        if (_resume.directory)
            emit resumePressed(*_resume.directory);
    });
    hide();
}

void ResumeBanner::showResume(const LibraryResumeState& resume)
{
    _resume = resume;
    // With nothing pending the banner hides and keeps its old texts, which the next pending state
    // sets again.
    setVisible(resume.pending);
    if (!resume.pending)
        return;
    _line->setText(resume.remaining ? ProductCopy::onboardingResumePending(*resume.remaining)
                                    : QStringLiteral("Your last scan didn't finish. Some songs still need preparing."));
    // The note and the button are opposites: with no saved folder the note asks for one and the
    // button goes, as it would have nothing to send.
    _folderLost->setVisible(!resume.directory);
    OnboardingBlocks::showText(_directory, resume.directory);
    _button->setVisible(resume.directory.has_value());
}
