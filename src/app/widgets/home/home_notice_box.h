#pragma once

#include <QRgb>
#include <QWidget>

class QVBoxLayout;

// A framed box tinted with one colour (amber for a warning, red for a
// halt), holding the lines its owner puts in its column.
class HomeNoticeBox final : public QWidget {
    Q_OBJECT

public:
    HomeNoticeBox(const QString& key, QRgb tint, QWidget* parent = nullptr);

    [[nodiscard]] QVBoxLayout* column() const { return _column; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRgb _tint;
    QVBoxLayout* _column;
};
