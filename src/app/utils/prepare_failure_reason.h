#pragma once

#include <QString>

#include <optional>

// Why a song could not be prepared, in one sentence: the engine's remedy when
// it gave one, else the sentence for its fault kind ("disk_full",
// "runtime_broken", "model_unavailable", "out_of_memory"; any other or none
// reads as an unknown reason).
[[nodiscard]] QString prepareFailureReason(const std::optional<QString>& kind, const std::optional<QString>& remedy);
