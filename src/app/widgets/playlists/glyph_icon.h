#pragma once

#include <QIcon>
#include <QString>

// The theme's icon `name`, else `glyph` drawn in the secondary text colour,
// so controls show something where the system has no icon theme.
[[nodiscard]] QIcon themedOrGlyphIcon(const QString& name, const QString& glyph);
