#pragma once

#include <QString>

#include <optional>

struct HomeDashboardPageInputs;

// The sentences of the home's song-preparation block and of the "More"
// drawer's summary line.
namespace HomePreparationCopy {

inline const QString kPrepareAction = QStringLiteral("Prepare my library for mashups");
inline const QString kTryAgain = QStringLiteral("Try again");
inline const QString kHaltTitle = QStringLiteral("Preparing stopped on this computer");

// The drawer's one-line summary; the first rule that holds wins.
[[nodiscard]] QString drawerSummary(const HomeDashboardPageInputs& inputs);
// Where the library stands when no pass runs and none was stopped: ready,
// a gap, or, before the readiness figures arrive, that they are being counted.
[[nodiscard]] QString readinessSentence(const HomeDashboardPageInputs& inputs);
// Why the last scheduled pass was skipped; none for no reason or one the
// user already knows. An unknown reason logs a warning.
[[nodiscard]] std::optional<QString> skipSentence(const std::optional<QString>& reason);

}  // namespace HomePreparationCopy
