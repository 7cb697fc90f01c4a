#pragma once

#include <QToolButton>

// One entry of the shell's bottom bar: its icon over its label, both in the
// accent colour when it is the current tab and in the muted text colour
// otherwise. It draws no box of its own; the bar's surface shows through.
class ShellNavItem final : public QToolButton {
    Q_OBJECT

public:
    static constexpr int kIconPx = 24;
    static constexpr int kIconLabelGap = 4;

    explicit ShellNavItem(QWidget* parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
