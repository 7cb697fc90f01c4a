#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <vector>

// When each recent heartbeat went out, so its answer can tell the round
// trip. Only the newest few are kept: a beat that is never answered must not
// make the record grow.
class HeartbeatStamps final {
public:
    static constexpr std::size_t kMaxStamps = 8;

    // Records `sentAtMs` for `id`, forgetting the oldest stamps beyond the bound.
    void stamp(const QString& id, qint64 sentAtMs);
    // Removes and answers the send time of `id`; none when it is not stamped.
    std::optional<qint64> take(const QString& id);
    void clear() { _stamps.clear(); }
    [[nodiscard]] std::size_t size() const { return _stamps.size(); }

private:
    std::vector<std::pair<QString, qint64>> _stamps;  // oldest first
};
