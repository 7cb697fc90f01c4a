/*
 * Null-tolerant reads of single values from the mix status store.
 */
#include "widgets/mix_launcher/mix_status_readers.h"

#include "state/mix_status_store.h"

namespace MixStatusReaders {

std::optional<bool> mixRunningOrNull(const MixStatusStore* status)
{
    return status ? std::optional<bool>(status->mixRunning()) : std::nullopt;
}

std::optional<bool> mixHasTimelineOrNull(const MixStatusStore* status)
{
    // A store with 0 segments gives false, so callers can tell "not built" from "unknown".
    return status ? std::optional<bool>(status->compsegCount() >= 1) : std::nullopt;
}

std::optional<bool> mixIsPlayingOrNull(const MixStatusStore* status)
{
    // The store's value is itself optional, so none can also come from a store that is present.
    return status ? status->isPlaying() : std::nullopt;
}

std::optional<QString> mixNameOrNull(const MixStatusStore* status)
{
    return status ? status->mixName() : std::nullopt;
}

}  // namespace MixStatusReaders
