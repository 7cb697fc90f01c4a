#pragma once

#include "tutorial/tutorial_moment.h"

#include <vector>

// The surfaces the shell reports, one per tab.
namespace TutorialSurfaces {
inline const QString kLiveMix = QStringLiteral("piano_roll");
inline const QString kLibrary = QStringLiteral("browse");
inline const QString kHome = QStringLiteral("home");
inline const QString kRequests = QStringLiteral("Requests");
}  // namespace TutorialSurfaces

// Every tip, in the order that settles a tie of priority.
[[nodiscard]] const std::vector<TutorialMoment>& tutorialMoments();
