/*
 * Formats byte counts in short units and builds the text for a failed scan from a state snapshot.
 * The text opens with a fixed title and gains a line only for each fact the state holds.
 */
#include "models/onboarding/scan_failure_details.h"

#include "models/onboarding/scan_progress_state.h"

#include <QStringList>

#include <array>
#include <cmath>

QString formatScanBytes(qint64 bytes)
{
    // Negative counts leave here too and keep their sign.
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    static constexpr std::array<const char*, 4> kUnits{"KB", "MB", "GB", "TB"};
    double value = double(bytes) / 1024.0;
    std::size_t unit = 0;
    // 1572864 bytes become 1536 KB, then 1.5 MB. The second condition keeps the index inside
    // kUnits, so beyond TB the number just grows: "2048 TB".
    while (value >= 1024.0 && unit + 1 < kUnits.size()) {
        value /= 1024.0;
        ++unit;
    }
    // llround takes halves away from zero: 1536 bytes are 1.5 KB and print as "2 KB", while 1.5 MB
    // keeps its decimal.
    const bool whole = unit == 0 || value >= 100.0;
    const QString number = whole ? QString::number(std::llround(value)) : QString::number(value, 'f', 1);
    return number + QLatin1Char(' ') + QLatin1String(kUnits[unit]);
}

QString scanFailureDetails(const ScanProgressState& state)
{
    QStringList lines{QStringLiteral("Quorbel library scan failed")};
    if (state.code)
        lines.append(QStringLiteral("code: ") + *state.code);
    if (state.errorMessage)
        lines.append(*state.errorMessage);
    if (state.diskNeededBytes)
        lines.append(QStringLiteral("needed: ") + formatScanBytes(*state.diskNeededBytes));
    if (state.diskFreeBytes)
        lines.append(QStringLiteral("free: ") + formatScanBytes(*state.diskFreeBytes));
    if (state.diskDirectory)
        lines.append(QStringLiteral("directory: ") + *state.diskDirectory);
    // The label stands in for a missing number, so the line can end in "(unknown left)".
    if (state.stoppedReason)
        lines.append(QStringLiteral("stopped: ") + *state.stoppedReason + QStringLiteral(" (") + state.stoppedRemainingLabel()
                     + QStringLiteral(" left)"));
    if (state.stoppedFaultKind)
        lines.append(QStringLiteral("fault kind: ") + *state.stoppedFaultKind);
    if (!state.unknownStages.isEmpty())
        lines.append(QStringLiteral("unrecognised stages: ") + state.unknownStages.join(QStringLiteral(", ")));
    return lines.join(QLatin1Char('\n'));
}
