#pragma once

#include <QFrame>
#include <QRgb>

class QVBoxLayout;

// A framed panel of the wizard whose frame colour carries its meaning: the
// failure red, the accent for information, green for success. Its content
// goes into `column()`.
class OnboardingBanner final : public QFrame {
    Q_OBJECT

public:
    OnboardingBanner(const QString& key, QRgb frameColor, QWidget* parent = nullptr);

    [[nodiscard]] QVBoxLayout* column() const { return _column; }
    [[nodiscard]] QRgb frameColor() const { return _frameColor; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRgb _frameColor;
    QVBoxLayout* _column;
};
