#pragma once

#include <QWidget>

// The 12 by 8 triangle between a tip's card and its anchor, its tip at the
// given x of the row.
class TutorialCardArrow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 12;
    static constexpr int kHeight = 8;

    explicit TutorialCardArrow(QWidget* parent = nullptr);

    // `offset` is where the triangle starts, from the row's left.
    void setArrow(bool pointsUp, int offset);
    [[nodiscard]] bool pointsUp() const { return _pointsUp; }
    [[nodiscard]] int offset() const { return _offset; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool _pointsUp = true;
    int _offset = 0;
};
