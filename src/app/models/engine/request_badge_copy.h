#pragma once

#include <QString>

#include <optional>

class RequestStatus;

// The badge shown beside a guest's requested song; `warning` gives it the
// warning tone of a blocked request.
struct RequestBadgeCopy {
    QString text;
    bool warning = false;

    bool operator==(const RequestBadgeCopy&) const = default;
};

// The badge for a request's status, or none when the status needs no badge.
[[nodiscard]] std::optional<RequestBadgeCopy> requestBadgeCopy(const RequestStatus& status);
