#include "main/app_root_view.h"

#include "constants/palette.h"

#include <QPalette>

AppRootView::AppRootView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(kObjectName);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor::fromRgba(Palette::kBackground));
    setPalette(colours);
    setAutoFillBackground(true);
}
