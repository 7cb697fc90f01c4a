#pragma once

#include <QString>

#include <array>

// The timeline's lanes from top to bottom; the index places a lane's row.
namespace LaneIds {
inline const QString kLine = QStringLiteral("line");
inline const QString kSection = QStringLiteral("section");
inline const QString kMain = QStringLiteral("main");
inline const std::array<QString, 3> kAll{kLine, kSection, kMain};
}  // namespace LaneIds

// `laneId` when it is one of the three lane ids (exact, case-sensitive);
// raises `ArgumentError` otherwise.
[[nodiscard]] QString canonicalLaneId(const QString& laneId);
