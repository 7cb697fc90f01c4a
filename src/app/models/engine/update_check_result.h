#pragma once

#include "models/engine/app_version.h"

#include <QString>

#include <optional>

// The engine's verdict on whether a newer release of the product exists.
struct UpdateCheckResult {
    enum class Status { behind, upToDate, unknown };

    Status status = Status::unknown;
    AppVersion current;
    std::optional<AppVersion> latest;    // only with `behind`
    std::optional<QString> releaseUrl;   // only with `behind`
    std::optional<QString> notice;

    bool operator==(const UpdateCheckResult&) const = default;
};
