#pragma once

#include "models/library/themed_fill.h"

#include <QString>

#include <optional>

enum class ThemedMode { main, vocals };

// The sentence for a theme fill's result: what was added, or why nothing
// was, from the engine's diagnostics.
[[nodiscard]] QString themeFillMessage(qint64 added, const std::optional<ThemedFillDiagnostics>& diagnostics, ThemedMode mode,
                                       std::optional<qint64> requested);
