/*
 * Paints a widget through a pixmap, where a null pixmap means that the next paint must run the
 * drawing callback again.
 */
#include "widgets/tiles/kept_picture.h"

#include <QPainter>
#include <QWidget>

void KeptPicture::redraw()
{
    drop();
    _owner.update();
}

void KeptPicture::paint(const std::function<void(QPainter&)>& draw)
{
    const qreal ratio = _owner.devicePixelRatioF();
    if (_pixmap.isNull() || _pixmap.devicePixelRatio() != ratio || _pixmap.deviceIndependentSize() != QSizeF(_owner.size())) {
        // A 100 x 40 widget at ratio 1.5 needs 150 x 60 device pixels; setting the ratio lets
        // `draw` keep using widget coordinates.
        _pixmap = QPixmap(_owner.size() * ratio);
        _pixmap.setDevicePixelRatio(ratio);
        _pixmap.fill(Qt::transparent);
        QPainter onPixmap(&_pixmap);
        // A painter on a pixmap doesn't take over the widget's font and text colour by itself.
        onPixmap.setFont(_owner.font());
        onPixmap.setPen(_owner.palette().color(_owner.foregroundRole()));
        draw(onPixmap);
    }
    QPainter painter(&_owner);
    painter.drawPixmap(QPointF(0, 0), _pixmap);
}
