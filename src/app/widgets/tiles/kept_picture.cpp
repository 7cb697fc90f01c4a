#include "widgets/tiles/kept_picture.h"

#include <QPainter>
#include <QWidget>

void KeptPicture::paint(const QWidget& widget, QPainter& painter, const std::function<void(QPainter&)>& draw)
{
    const qreal ratio = widget.devicePixelRatioF();
    if (_pixmap.isNull() || _pixmap.devicePixelRatio() != ratio || _pixmap.deviceIndependentSize() != QSizeF(widget.size())) {
        _pixmap = QPixmap(widget.size() * ratio);
        _pixmap.setDevicePixelRatio(ratio);
        _pixmap.fill(Qt::transparent);
        QPainter onPixmap(&_pixmap);
        onPixmap.setFont(widget.font());
        onPixmap.setPen(widget.palette().color(widget.foregroundRole()));
        draw(onPixmap);
    }
    painter.drawPixmap(QPointF(0, 0), _pixmap);
}
