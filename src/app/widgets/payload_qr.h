#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// A text drawn as a square QR code of a given side: black modules on white
// inside a white frame 6 px wide, the version chosen for the text, error
// correction level M. A text the encoder refuses draws the white square only.
class PayloadQr final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kFramePx = 6;

    PayloadQr(QString payload, int sidePx, QWidget* parent = nullptr);

    [[nodiscard]] const QString& payload() const { return _payload; }
    // The same drawing as an image, `sidePx` square.
    [[nodiscard]] static QImage render(const QString& payload, int sidePx);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _payload;
    QImage _image;
};
