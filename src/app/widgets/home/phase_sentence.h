#pragma once

#include <QString>

#include <optional>

// What the song being prepared is going through, with its place in the
// pass ("Getting the lyrics for song 3 of 12."); none unless all three are known.
[[nodiscard]] std::optional<QString> phaseSentence(const std::optional<QString>& phase, std::optional<qint64> index,
                                                   std::optional<qint64> total);
