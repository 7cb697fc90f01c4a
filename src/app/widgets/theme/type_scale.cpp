/*
 * Builds the interface fonts from one family list and a pixel size, so text set through here
 * shares its faces. The preloading step asks for the same fonts ahead of time, and needs the GUI
 * application object to exist, as Qt's font classes do.
 */
#include "widgets/theme/type_scale.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>

namespace TypeScale {

QFont appFont()
{
    return appFont(kBodyPx);
}

QFont appFont(int pixelSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("Inter"), QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")});
    // The families are tried in order; the hint guides the choice when none is installed.
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}

double textScaleOf(const QFont& font)
{
    // A font sized in points reports a pixel size of -1, so the resolved font is asked instead. A
    // 21 pixel font gives 21 / 14 = 1.5.
    const int pixelSize = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    return double(pixelSize) / kBodyPx;
}

QFont monospaceFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(kCaptionPx);
    return font;
}

void loadFaces()
{
    // Shaping a word also builds the shaper's plan for the face, which the
    // first laid-out label would otherwise pay for.
    const QString sample = QStringLiteral("Ag");
    for (const int pixelSize : {kTitlePx, kBodyPx, kCaptionPx, kSmallPx}) {
        for (const QFont::Weight weight : {QFont::Normal, QFont::DemiBold, QFont::Bold}) {
            QFont font = appFont(pixelSize);
            font.setWeight(weight);
            (void)QFontMetrics(font).horizontalAdvance(sample);
        }
    }
    (void)QFontMetrics(monospaceFont()).horizontalAdvance(sample);
}

}  // namespace TypeScale
