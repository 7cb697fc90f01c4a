#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

enum class ThemedMode { main, vocals };

// The sentence for a theme fill's result: what was added, or why nothing
// was, from the engine's diagnostics (counts read only when numbers).
[[nodiscard]] QString themeFillMessage(qint64 added, const std::optional<QVariantMap>& diagnostics, ThemedMode mode,
                                       std::optional<qint64> requested);
