#pragma once

#include <QString>
#include <QtGlobal>

struct ScanProgressState;

// A byte count as people read it: "1023 B", "2 KB", "1.5 MB", "150 GB".
// Kilobytes are whole; larger units keep one decimal below 100.
[[nodiscard]] QString formatScanBytes(qint64 bytes);

// The copyable text behind a failed or halted scan: what went wrong, the
// disk figures and the stop reason, one fact a line.
[[nodiscard]] QString scanFailureDetails(const ScanProgressState& state);
