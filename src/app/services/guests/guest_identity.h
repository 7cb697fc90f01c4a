#pragma once

#include <QString>

#include <optional>

// What this device presents when it joins another computer's engine.
struct GuestIdentity {
    std::optional<QString> guid;        // this installation's guest id; given only while not signed in
    std::optional<QString> accountSub;  // the signed-in account's user id

    [[nodiscard]] bool isPresentable() const
    {
        return (guid && !guid->isEmpty()) || (accountSub && !accountSub->isEmpty());
    }
};
