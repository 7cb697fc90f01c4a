#pragma once

#include <QString>

#include <chrono>

// The reconnect loop as the offline page shows it.
struct ConnectRetryStatus {
    qint64 attempts = 0;  // reconnects scheduled since the last completed hand-shake
    std::chrono::milliseconds nextRetryIn{0};

    // The delay reads as hours:minutes:seconds.microseconds ("0:00:05.000000").
    [[nodiscard]] QString toString() const;

    bool operator==(const ConnectRetryStatus&) const = default;
};
