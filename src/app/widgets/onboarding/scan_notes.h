#pragma once

#include "models/clip/separation_placement.h"

#include <QString>

#include <optional>

// Notes the scanning and preparing screens add under their progress.
namespace ScanNotes {

inline const QString kSeparationPlacementKey = QStringLiteral("onboarding-separation-placement");
inline const QString kUnknownStagesKey = QStringLiteral("onboarding-unknown-stages");
inline const QString kEscalationKey = QStringLiteral("onboarding-prepare-escalation");
inline const QString kDeferredKey = QStringLiteral("onboarding-prepare-deferred");

// Where the engine prepares songs, when that tells the user something.
[[nodiscard]] std::optional<QString> separationPlacementText(const std::optional<SeparationPlacement>& placement);

[[nodiscard]] QString unknownStagesText();
[[nodiscard]] QString escalationLine();
[[nodiscard]] QString deferredHeadline();
[[nodiscard]] QString deferredLine();

}  // namespace ScanNotes
