#pragma once

#include <QPixmap>

#include <functional>

class QPainter;
class QWidget;

// A widget's last picture, kept as a pixmap. A widget that floats over a
// canvas repainting every frame is repainted with it, though its own look has
// not changed: it then copies the pixmap instead of drawing itself again. The
// owner drops the picture with every change that calls for a new one.
class KeptPicture final {
public:
    void drop() { _pixmap = QPixmap(); }

    // Paints `widget`'s picture with `painter`, first drawing it with `draw`
    // when it was dropped or the widget's size or pixel ratio has changed.
    // `draw` gets a painter set up as one on the widget would be.
    void paint(const QWidget& widget, QPainter& painter, const std::function<void(QPainter&)>& draw);

private:
    QPixmap _pixmap;
};
