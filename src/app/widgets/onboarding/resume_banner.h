#pragma once

#include "models/onboarding/library_resume_state.h"

#include <QWidget>

class OnboardingBanner;
class QLabel;
class QPushButton;

// Tells that the last scan left songs waiting to be prepared and, when the
// engine kept its folder, offers to pick up where it stopped. Shown only
// while such songs wait.
class ResumeBanner final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kKey = QStringLiteral("onboarding-resume-banner");
    static inline const QString kButtonKey = QStringLiteral("onboarding-resume-button");

    explicit ResumeBanner(QWidget* parent = nullptr);

    void showResume(const LibraryResumeState& resume);

signals:
    void resumePressed(const QString& directory);

private:
    LibraryResumeState _resume;
    OnboardingBanner* _banner;
    QLabel* _line;
    QLabel* _folderLost;
    QLabel* _directory;
    QPushButton* _button;
};
