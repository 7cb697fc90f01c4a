#pragma once

#include <QWidget>

// The edge of a sideways-scrolling row that has more beyond it: the row
// fades out under a chevron pointing that way. A press scrolls toward it.
class ChipScrollCue final : public QWidget {
    Q_OBJECT

public:
    enum class Side { left, right };

    static constexpr int kWidth = 40;

    ChipScrollCue(Side side, QWidget* parent = nullptr);

    [[nodiscard]] Side side() const { return _side; }

signals:
    void pressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Side _side;
};
