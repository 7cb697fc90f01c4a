#pragma once

#include <QPixmap>

#include <functional>

class QPainter;
class QWidget;

// A widget's last picture, kept as a pixmap. A widget that floats over a
// canvas repainting every frame is repainted with it, though its own look has
// not changed: it then copies the pixmap instead of drawing itself again. The
// owner redraws (or drops) the picture with every change that calls for a new one.
class KeptPicture final {
public:
    explicit KeptPicture(QWidget& owner) : _owner(owner) {}

    // The next paint draws anew.
    void drop() { _pixmap = QPixmap(); }
    // Drops the picture and asks for a repaint of the owner.
    void redraw();

    // Paints the owner's picture, from its paint event, first drawing it with
    // `draw` when it was dropped or the owner's size or pixel ratio has
    // changed. `draw` gets a painter set up as one on the owner would be.
    void paint(const std::function<void(QPainter&)>& draw);

private:
    QWidget& _owner;
    QPixmap _pixmap;
};
