/*
 * Sets the style, palette and font of QApplication; if Fusion cannot be created the current style
 * stays, and the other two still apply.
 */
#include "widgets/theme/app_theme.h"

#include "widgets/theme/dark_palette.h"
#include "widgets/theme/type_scale.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace AppTheme {

void apply()
{
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QApplication::setPalette(darkPalette());
    QApplication::setFont(TypeScale::appFont());
}

}  // namespace AppTheme
