#include "widgets/payload_qr.h"

#include <QPainter>

#include <qrencode.h>

#include <memory>

PayloadQr::PayloadQr(QString payload, int sidePx, QWidget* parent)
    : QWidget(parent)
    , _payload(std::move(payload))
    , _image(render(_payload, sidePx))
{
    setFixedSize(sidePx, sidePx);
}

QImage PayloadQr::render(const QString& payload, int sidePx)
{
    QImage image(sidePx, sidePx, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QByteArray utf8 = payload.toUtf8();
    const std::unique_ptr<QRcode, void (*)(QRcode*)> code(
        QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code || code->width <= 0)
        return image;
    const int modules = code->width;
    const qreal area = sidePx - 2 * kFramePx;
    const qreal module = area / modules;
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (int y = 0; y < modules; ++y) {
        for (int x = 0; x < modules; ++x) {
            if (code->data[y * modules + x] & 1)
                painter.drawRect(QRectF(kFramePx + x * module, kFramePx + y * module, module, module));
        }
    }
    return image;
}

void PayloadQr::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(rect(), _image);
}
