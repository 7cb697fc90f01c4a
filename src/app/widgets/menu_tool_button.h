#pragma once

#include "widgets/theme/theme_icon.h"

#include <QToolButton>

// A button that opens its menu on press. It draws no style indicator in its
// corner: an icon-only button shows just its icon, and a labelled one may end
// with a drop-down arrow of the look's own.
class MenuToolButton : public QToolButton {
    Q_OBJECT

public:
    static constexpr int kArrowPx = 16;
    static constexpr int kIconPx = 18;

    explicit MenuToolButton(QWidget* parent = nullptr);

    // One of the look's icons in the secondary text colour.
    void setThemeIcon(ThemeIcon icon);
    void setTrailingArrow(bool shown);
    [[nodiscard]] bool hasTrailingArrow() const { return _arrow; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The icon, the label and the arrow side by side.
    [[nodiscard]] int labelledWidth() const;

    bool _arrow = false;
};
