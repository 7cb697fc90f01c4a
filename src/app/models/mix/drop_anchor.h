#pragma once

#include <QString>

#include <optional>

// Where a queued drop comes in.
enum class DropAnchor { nextDownbeat, nextPhraseEnd, plus2, plus4, plus6 };

// None for a spelling other than "next_downbeat", "next_phrase_end", "plus_2", "plus_4" and "plus_6".
[[nodiscard]] std::optional<DropAnchor> dropAnchorFromWire(const QString& spelling);
