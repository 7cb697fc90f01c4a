#pragma once

class QColor;
class QIcon;

// The icons of the mix launcher and the saved-mixes panel, drawn as vector
// shapes in the colour asked for, like the theme's own icons.
enum class MixIcon {
    restart,
    merge,
    swap,
    search,
    firstPage,
    playCircle,
    edit,
    bin,
    album,
};

[[nodiscard]] QIcon mixIcon(MixIcon icon, const QColor& color);
