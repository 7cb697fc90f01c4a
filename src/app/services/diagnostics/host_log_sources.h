#pragma once

#include "services/diagnostics/log_source.h"

#include <QFileInfo>
#include <QList>
#include <QString>

#include <optional>

class QProcessEnvironment;

namespace HostLogSources {
inline constexpr qint64 kDefaultBudget = 10485760;          // 10 MiB
inline constexpr qint64 kInstallerMarkerBudget = 8388608;   // 8 MiB
inline constexpr qint64 kInstallerMarkerMinimumCap = 65536;
inline constexpr qint64 kSessionBudget = 4194304;           // 4 MiB
inline constexpr qint64 kSmallExtraFileBytes = 262144;      // 256 KiB

// Files (newest first) taken within `budget` under `label`: the first always
// (capped to the budget when larger), later ones whole while they fit, and
// beyond that small files up to a quarter of the budget.
[[nodiscard]] QList<LogSource> chooseWithinBudget(const QFileInfoList& newestFirst, qint64 budget, const QString& label);

// The folder the engine's host software logs to: `QUORBEL_LOG_DIR`, else
// `XDG_STATE_HOME` + "/quorbel/logs", else `HOME` + "/.local/state/quorbel/logs",
// each only when set and not empty; none when none of them is.
[[nodiscard]] std::optional<QString> hostLogFolder(const QProcessEnvironment& environment);

// The install root as a name part: lower case, runs of other characters
// than a–z and 0–9 as one "-", no "-" at either end; "root" when empty.
[[nodiscard]] QString installRootSlug(const QString& root);
}  // namespace HostLogSources

// The logs the engine's host software keeps on this computer, found through
// the environment and fixed places under the home folder, in this order: the
// host logs (newest first, within `maxTotalBytes`), the installer markers
// (within 8 MiB), and the host session files (within 4 MiB). Reads the file
// system synchronously.
[[nodiscard]] QList<LogSource> resolveHostLogSources(const QProcessEnvironment& environment,
                                                     qint64 maxTotalBytes = HostLogSources::kDefaultBudget);
// The same with the process environment.
[[nodiscard]] QList<LogSource> resolveHostLogSources(qint64 maxTotalBytes = HostLogSources::kDefaultBudget);
