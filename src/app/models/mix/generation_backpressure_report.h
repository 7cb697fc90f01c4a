#pragma once

#include <QHash>
#include <QString>

#include <optional>

// What one `generation_backpressure` event says; an absent value leaves the
// held one as it is.
struct GenerationBackpressureReport {
    std::optional<bool> stallActive;     // the main-lane (backbone) stall
    std::optional<QString> stallReason{};  // its reason with the greatest positive count
    std::optional<bool> famineActive{};
    std::optional<bool> fillShedActive{};
    std::optional<QString> fillShedReason{};
    std::optional<QHash<QString, bool>> sheds{};
    QString state;
    std::optional<QString> trigger{};
};
