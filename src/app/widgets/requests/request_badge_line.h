#pragma once

#include <QString>

#include <optional>

class RequestStatus;

// The one line under a requested song: the badge text of its status and,
// for a viewer who is not a guest, how the song differs from what plays,
// joined with " · ". `warning` gives it the amber look of a blocked request.
struct RequestBadgeLine {
    QString text;
    bool warning = false;

    bool operator==(const RequestBadgeLine&) const = default;

    // None when there is neither badge text nor a difference to note.
    [[nodiscard]] static std::optional<RequestBadgeLine> of(const RequestStatus& status, bool guest);
    // "Tempo and key differ", "Tempo differs", "Key differs" or none.
    [[nodiscard]] static std::optional<QString> differenceNote(const RequestStatus& status);
};
