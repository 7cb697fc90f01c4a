#pragma once

#include <QPushButton>

// A flat push button whose face is a layout of its own (icons, a title over
// a line, a chevron): it takes the size its layout asks for, wrapped lines
// included, and the parts of its face let presses through to it.
class LayoutButton : public QPushButton {
    Q_OBJECT

public:
    explicit LayoutButton(const QString& key, QWidget* parent = nullptr);

    // Call once the face is laid out: its parts stop taking presses.
    void finishFace();

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;
};
