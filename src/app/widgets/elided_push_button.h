#pragma once

#include <QPushButton>

// A push button whose label is cut with an ellipsis when the button is
// narrower than its text; text() keeps the whole label.
class ElidedPushButton final : public QPushButton {
    Q_OBJECT

public:
    explicit ElidedPushButton(const QString& text, QWidget* parent = nullptr);

    // Only as wide as its icon and padding ask; the label gives way.
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
