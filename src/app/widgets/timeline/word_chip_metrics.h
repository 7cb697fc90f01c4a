#pragma once

#include <QFont>
#include <QString>

// The type of a word chip and its measured width, shared by every lane.
namespace WordChipMetrics {

inline constexpr double kTextSize = 13;
inline constexpr int kLitWeight = 800;
inline constexpr int kUnlitWeight = 500;
// Room a chip takes beyond its laid-out text.
inline constexpr double kChipExtra = 6;

[[nodiscard]] QFont font(bool lit);
// The width of a lit chip of `word`: its text at 13 px, weight 800, plus 6.
// Widths are cached for the whole process (4096 words, first in first out).
[[nodiscard]] double measure(const QString& word);

}  // namespace WordChipMetrics
