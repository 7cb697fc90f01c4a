#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The next section vocal beyond the visible window that the end column offers.
struct OffscreenSectionTarget {
    QString clipId;
    qint64 compsegIndex = 0;
    double startDownbeat = 0;
    std::optional<QString> segrefId;

    bool operator==(const OffscreenSectionTarget&) const = default;
};
