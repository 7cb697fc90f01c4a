/*
 * Copies the application font and rounds the size to whole pixels: 12.5 becomes 13.
 */
#include "widgets/tiles/ui_font.h"

#include <QGuiApplication>

#include <cmath>

QFont uiFont(double pixelSize, int weight)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(int(std::lround(pixelSize)));
    font.setWeight(QFont::Weight(weight));
    return font;
}
