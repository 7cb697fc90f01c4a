#include "widgets/theme/type_scale.h"

#include <QFont>
#include <QFontDatabase>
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
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}

QFont monospaceFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(kCaptionPx);
    return font;
}

}  // namespace TypeScale
