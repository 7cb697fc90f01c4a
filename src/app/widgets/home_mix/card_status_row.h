#pragma once

#include <QRgb>
#include <QWidget>

class QHBoxLayout;
class QLabel;

// One status line of the current-mix card: an 8 px coloured dot, the
// sentence in white, and room for a trailing control at the end.
class CardStatusRow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDotPx = 8;

    CardStatusRow(const QString& key, QWidget* parent = nullptr);

    void setLine(QRgb color, const QString& sentence);
    // Places `view` at the end of the row (the row owns it from then on).
    void addTrailing(QWidget* view);
    [[nodiscard]] QRgb color() const { return _color; }
    [[nodiscard]] QString sentence() const;

private:
    QWidget* _dot;
    QLabel* _sentence;
    QHBoxLayout* _row;
    QRgb _color = 0;
};
