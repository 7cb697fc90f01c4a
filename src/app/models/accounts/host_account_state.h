#pragma once

#include <QString>

#include <optional>

// The account state of the engine on this computer: claimed by an account,
// or unclaimed, then possibly after that account was deleted.
struct HostAccountState {
    bool claimed = false;
    // Present when claimed.
    std::optional<QString> userId;
    // 64 lower-case hex digits: the SHA-256 of the deleted account's id; only unclaimed.
    std::optional<QString> deletedAccountHash;
    // Present with the hash.
    std::optional<QString> generation;

    [[nodiscard]] static HostAccountState claimedBy(QString userId) { return {true, std::move(userId), {}, {}}; }
    [[nodiscard]] static HostAccountState unclaimed() { return {}; }

    // False without a hash; true for no user id; else whether the hash is that id's.
    [[nodiscard]] bool deletionMatches(const std::optional<QString>& userId) const;
    // "HostAccountState(claimed:<id>)" or "HostAccountState(unclaimed)"
    [[nodiscard]] QString toString() const;

    bool operator==(const HostAccountState&) const = default;
};
