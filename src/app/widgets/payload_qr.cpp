/*
 * Encodes a text as a QR code once, in the constructor, into an image that each paint then draws.
 * A null image is the one sign that encoding failed: the constructor then adds the sentence and
 * the optional copy button, and painting falls back to a plain white square.
 */
#include "widgets/payload_qr.h"

#include "platform/clipboard.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <qrencode.h>

#include <memory>

// _payload is declared before _image, so it already holds the text when render reads it.
PayloadQr::PayloadQr(QString payload, int sidePx, QWidget* parent, Clipboard* clipboard)
    : QWidget(parent)
    , _payload(std::move(payload))
    , _image(render(_payload, sidePx))
{
    setFixedSize(sidePx, sidePx);
    if (_image.isNull())
        showTooLong(clipboard);
}

QImage PayloadQr::render(const QString& payload, int sidePx)
{
    const QByteArray utf8 = payload.toUtf8();
    // Version 0 lets the encoder pick the smallest version that fits. The deleter frees the code
    // on each way out of the function.
    const std::unique_ptr<QRcode, void (*)(QRcode*)> code(
        QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code || code->width <= 0)
        return {};
    QImage image(sidePx, sidePx, QImage::Format_RGB32);
    image.fill(Qt::white);
    const int modules = code->width;
    const qreal area = sidePx - 2 * kFramePx;
    // The module size stays fractional so the code fills the frame: a side of 202 leaves 190 px,
    // and 25 modules are 7.6 px each.
    const qreal module = area / modules;
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (int y = 0; y < modules; ++y) {
        for (int x = 0; x < modules; ++x) {
            // The lowest bit of a module's byte is its colour, 1 for black; the other bits must be
            // masked off.
            if (code->data[y * modules + x] & 1)
                painter.drawRect(QRectF(kFramePx + x * module, kFramePx + y * module, module, module));
        }
    }
    return image;
}

void PayloadQr::showTooLong(Clipboard* clipboard)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kFramePx, kFramePx, kFramePx, kFramePx);
    auto* sentence = new QLabel(clipboard ? QStringLiteral("Too long for a QR code. Copy the link instead.")
                                          : QStringLiteral("Too long for a QR code."),
                                this);
    sentence->setObjectName(kTooLongKey);
    sentence->setTextFormat(Qt::PlainText);
    sentence->setWordWrap(true);
    sentence->setAlignment(Qt::AlignCenter);
    QPalette ink = sentence->palette();
    ink.setColor(QPalette::WindowText, Qt::black);  // the code's own ink on its white square
    sentence->setPalette(ink);
    column->addWidget(sentence, 1);
    if (!clipboard)
        return;
    _copy = new QPushButton(QStringLiteral("Copy link"), this);
    _copy->setObjectName(kCopyKey);
    connect(_copy, &QPushButton::clicked, this, [this, clipboard] { copy(*clipboard); });
    column->addWidget(_copy, 0, Qt::AlignHCenter);
}

void PayloadQr::copy(Clipboard& clipboard)
{
    // setText answers an optional failure, so an empty answer means success.
    const bool copied = !clipboard.setText(_payload).has_value();
    _copy->setText(copied ? QStringLiteral("Copied") : QStringLiteral("Couldn't copy"));
}

void PayloadQr::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (_image.isNull())
        painter.fillRect(rect(), Qt::white);
    else
        painter.drawImage(rect(), _image);
}
