/*
 * Sets up the whole row in its constructor; what a click opens is left to whoever connects to the
 * button.
 */
#include "widgets/settings/settings_link_row.h"

#include "widgets/theme/theme_colors.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

SettingsLinkRow::SettingsLinkRow(ThemeIcon icon, const QString& title, const QString& key, QWidget* parent)
    : QPushButton(title, parent)
{
    setObjectName(key);
    setAccessibleName(title);
    setAccessibleDescription(QStringLiteral("link"));
    // The icon takes its colour once, when the row is built.
    setIcon(themeIcon(icon, QColor::fromRgba(ThemeColors::kPrimaryText)));
    setIconSize(QSize(20, 20));
    setFont(TypeScale::appFont(TypeScale::kBodyPx));
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    // Push buttons centre their content unless a style says otherwise.
    setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 8px 0px; }"));
}
