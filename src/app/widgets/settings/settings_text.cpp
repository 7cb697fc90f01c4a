/*
 * Builds the labels of the settings sections on one base, body(), which the other three functions
 * call and then restyle. Text format, wrapping and size are therefore decided in one place, and a
 * change there reaches all four kinds.
 */
#include "widgets/settings/settings_text.h"

#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QLabel>

namespace SettingsText {

QLabel* body(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // QLabel guesses the format by default; with plain text, a string such as "<b>" shows as
    // typed.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(TypeScale::appFont(TypeScale::kBodyPx));
    return label;
}

QLabel* heading(const QString& text, QWidget* parent)
{
    QLabel* label = body(text, parent);
    // The whole font is set again, so the size has to be given along with the weight.
    QFont font = TypeScale::appFont(TypeScale::kBodyPx);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

QLabel* caption(const QString& text, QWidget* parent)
{
    QLabel* label = body(text, parent);
    ThemeRoles::makeCaption(label);
    return label;
}

QLabel* colored(const QString& text, QRgb color, QWidget* parent)
{
    QLabel* label = body(text, parent);
    ThemeRoles::setTextColor(label, color);
    return label;
}

}  // namespace SettingsText
