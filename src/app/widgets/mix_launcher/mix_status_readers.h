#pragma once

#include <QString>

#include <optional>

class MixStatusStore;

// One read of the mix status store, without listening; each gives none when
// no store is provided.
namespace MixStatusReaders {
[[nodiscard]] std::optional<bool> mixRunningOrNull(const MixStatusStore* status);
// Whether at least one part of the mix is built.
[[nodiscard]] std::optional<bool> mixHasTimelineOrNull(const MixStatusStore* status);
[[nodiscard]] std::optional<bool> mixIsPlayingOrNull(const MixStatusStore* status);
[[nodiscard]] std::optional<QString> mixNameOrNull(const MixStatusStore* status);
}  // namespace MixStatusReaders
