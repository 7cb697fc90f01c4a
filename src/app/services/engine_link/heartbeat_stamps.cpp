/*
 * Keeps heartbeat send times in a short list and gives each one out once.
 */
#include "services/engine_link/heartbeat_stamps.h"

#include <algorithm>

void HeartbeatStamps::stamp(const QString& id, qint64 sentAtMs)
{
    _stamps.emplace_back(id, sentAtMs);
    // A ninth stamp makes the size 9, so 9 - 8 = 1 entry goes from the front.
    if (_stamps.size() > kMaxStamps)
        _stamps.erase(_stamps.begin(), _stamps.end() - std::ptrdiff_t(kMaxStamps));
}

std::optional<qint64> HeartbeatStamps::take(const QString& id)
{
    const auto it = std::find_if(_stamps.begin(), _stamps.end(), [&id](const auto& entry) { return entry.first == id; });
    if (it == _stamps.end())
        return std::nullopt;
    const qint64 sentAtMs = it->second;
    _stamps.erase(it);
    return sentAtMs;
}
