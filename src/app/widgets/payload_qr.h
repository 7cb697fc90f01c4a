#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class Clipboard;
class QPushButton;

// A text drawn as a square QR code of a given side: black modules on white
// inside a white frame 6 px wide, the version chosen for the text, error
// correction level M. A text too long for any QR code shows, in the same
// square, a short sentence saying so and, when a clipboard is given, a
// "Copy link" button that puts the text on it.
class PayloadQr final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kFramePx = 6;
    inline static const QString kTooLongKey = QStringLiteral("payload-qr-too-long");
    inline static const QString kCopyKey = QStringLiteral("payload-qr-copy");

    PayloadQr(QString payload, int sidePx, QWidget* parent = nullptr, Clipboard* clipboard = nullptr);

    [[nodiscard]] const QString& payload() const { return _payload; }
    // The same drawing as an image, `sidePx` square; a null image for a text
    // the encoder refuses.
    [[nodiscard]] static QImage render(const QString& payload, int sidePx);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showTooLong(Clipboard* clipboard);
    void copy(Clipboard& clipboard);

    QString _payload;
    QImage _image;
    QPushButton* _copy = nullptr;
};
