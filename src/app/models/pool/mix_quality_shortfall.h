#pragma once

#include <QString>

// A collection with fewer unplayed songs than the mix quality needs.
struct MixQualityShortfall {
    QString setLabel;  // "Main" or "Vocals"
    qint64 freshFloor = 0;
    qint64 freshResident = 0;

    // "Main:3/20".
    [[nodiscard]] QString logKey() const
    {
        return setLabel + QStringLiteral(":") + QString::number(freshResident) + QStringLiteral("/")
            + QString::number(freshFloor);
    }

    bool operator==(const MixQualityShortfall&) const = default;
};
