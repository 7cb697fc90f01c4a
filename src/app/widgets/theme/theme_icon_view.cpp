#include "widgets/theme/theme_icon_view.h"

#include <QIcon>
#include <QPainter>

ThemeIconView::ThemeIconView(ThemeIcon icon, QRgb color, int sizePx, QWidget* parent)
    : QWidget(parent)
    , _icon(icon)
    , _color(color)
{
    setFixedSize(sizePx, sizePx);
}

void ThemeIconView::setIcon(ThemeIcon icon)
{
    if (icon == _icon)
        return;
    _icon = icon;
    update();
}

void ThemeIconView::setColor(QRgb color)
{
    if (color == _color)
        return;
    _color = color;
    update();
}

void ThemeIconView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    themeIcon(_icon, QColor::fromRgba(_color)).paint(&painter, rect());
}
