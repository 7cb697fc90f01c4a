#pragma once

#include "widgets/theme/theme_icon.h"

#include <QRgb>
#include <QWidget>

// One of the look's icons as a widget of a fixed square size.
class ThemeIconView : public QWidget {
    Q_OBJECT

public:
    ThemeIconView(ThemeIcon icon, QRgb color, int sizePx, QWidget* parent = nullptr);

    void setIcon(ThemeIcon icon);
    void setColor(QRgb color);
    [[nodiscard]] ThemeIcon icon() const { return _icon; }
    [[nodiscard]] QRgb color() const { return _color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeIcon _icon;
    QRgb _color;
};
