#pragma once

#include <QString>

#include <optional>

struct ScanProgressState;

// The lines under a running scan's progress that tell how much is left, how
// long it may take and what failed; each is none when its condition fails.
struct MidScanLines {
    qint64 ready = 0;      // songs ready for a mix
    qint64 remaining = 0;  // files or songs still to go, never below 0
    std::optional<QString> background;
    std::optional<QString> rate;
    std::optional<QString> untimed;
    std::optional<QString> separation;
    std::optional<QString> failed;
    std::optional<QString> failedReason;

    // Nothing to say: no song is ready and nothing remains.
    [[nodiscard]] bool empty() const { return ready < 1 && remaining == 0; }

    [[nodiscard]] static MidScanLines of(const ScanProgressState& state);
};
