#pragma once

#include <QColor>
#include <QString>

#include <optional>

class QPainter;
class QRectF;
struct ClipArt;

// A song tile of the mix screen: album art, title, artist line and
// optionally the tempo, on a surface tinted with a lane's accent colour.
// Painted by its users (timeline band, end column, guest screens) into a
// rectangle `size` high; it takes no gestures itself.
struct ActionableClipTile {
    static constexpr double kCornerRadius = 8;

    QString clipId;
    QString title;
    QString subtitle;  // the artist line; empty for none
    double size = 0;   // height of the tile and side of the square art
    QColor accent;
    std::optional<double> tempo;  // shown only above 0
    bool overlaid = false;        // text over the art instead of beside it
    bool highlighted = false;     // stronger surface, glowing border

    // "128 BPM" for a tempo above 0, else empty.
    [[nodiscard]] QString tempoText() const;
};

// Paints `tile` filling `rect` (its height is the tile's size).
void paintActionableClipTile(QPainter& painter, const QRectF& rect, const ActionableClipTile& tile, const ClipArt& art);
