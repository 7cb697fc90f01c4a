#include "widgets/theme/theme_icon_view.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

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
    // The icon's pixmap is drawn once per shape, colour and size and then
    // kept: drawing the glyph's paths again on every paint costs far more.
    const QPixmap pixmap = themeIcon(_icon, QColor::fromRgba(_color)).pixmap(size(), devicePixelRatioF());
    QPainter painter(this);
    painter.drawPixmap(QPoint(0, 0), pixmap);
}
