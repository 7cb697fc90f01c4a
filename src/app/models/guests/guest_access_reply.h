#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// What a guest-access reply said. A member of another type, or an empty
// text where a text is wanted, reads as absent.
struct GuestAccessReply {
    std::optional<bool> guestsAllowed;
    std::optional<QString> joinSecret;     // never logged
    std::optional<QString> hostInstallId;
    std::optional<bool> allHost;
    std::optional<qint64> disconnectedGuests;
    // "guests_allowed" was a bool and "join_secret" and "host_install_id"
    // were texts (empty ones too): the whole state was there.
    bool complete = false;
};
