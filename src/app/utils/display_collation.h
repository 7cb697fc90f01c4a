#pragma once

#include <QString>

// Lower-cased text with Latin accents and ligatures folded to plain letters
// ("Straße" → "strasse", "Œuvre" → "oeuvre"); other characters unchanged.
[[nodiscard]] QString foldForCollation(const QString& text);

// The sort key of a display text: folded, trimmed, and starting at its first
// ASCII letter or digit ("¡Hola!" → "hola!"); a text without one is kept whole.
[[nodiscard]] QString collationKey(const QString& text);
