#pragma once

#include "models/onboarding/scan_stage.h"

// The screens of the first-run wizard, one for each scan stage.
enum class OnboardingScreen { folder, scanning, preparing, outcome };

// The screen that shows a scan in `stage`. A finished or failed scan shows
// its outcome.
[[nodiscard]] constexpr OnboardingScreen onboardingScreenFor(ScanStage stage)
{
    switch (stage) {
    case ScanStage::idle: return OnboardingScreen::folder;
    case ScanStage::scanning: return OnboardingScreen::scanning;
    case ScanStage::preparing: return OnboardingScreen::preparing;
    case ScanStage::completed:
    case ScanStage::cloudError:
    case ScanStage::configError:
    case ScanStage::error: return OnboardingScreen::outcome;
    }
    return OnboardingScreen::folder;
}
