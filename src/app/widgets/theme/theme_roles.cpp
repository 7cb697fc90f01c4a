/*
 * Restyles stock Qt widgets through their palette and font, and through a style sheet for the
 * outlined button. Palette changes start from a copy of the widget's current palette, so roles not
 * named here survive. Text buttons and captions share one text colour setter, and the accent used
 * as text goes through a single helper so its shade stays the same everywhere it is asked for.
 */
#include "widgets/theme/theme_roles.h"

#include "constants/lane_colors.h"
#include "constants/palette.h"
#include "widgets/theme/theme_colors.h"
#include "widgets/theme/type_scale.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace ThemeRoles {

void makeFilledButton(QPushButton* button)
{
    QPalette colours = button->palette();
    colours.setColor(QPalette::Button, QColor::fromRgba(Palette::kAccent));
    colours.setColor(QPalette::ButtonText, QColor::fromRgba(ThemeColors::kPrimaryText));
    // A role set without a group is written to every group, so the disabled colours must follow
    // the general ones or they would be overwritten.
    colours.setColor(QPalette::Disabled, QPalette::Button, QColor::fromRgba(Palette::kDivider));
    colours.setColor(QPalette::Disabled, QPalette::ButtonText,
                     shadedSurface(QColor::fromRgba(ThemeColors::kPrimaryText), ThemeColors::kDisabledTextOpacity));
    button->setPalette(colours);
    button->setMinimumHeight(36);
    button->setIconSize(QSize(18, 18));
}

void makeTextButton(QAbstractButton* button, QRgb color)
{
    // Other button classes have no flat setting, so for them only the text colour and cursor
    // change.
    if (auto* push = qobject_cast<QPushButton*>(button))
        push->setFlat(true);
    setTextColor(button, color == Palette::kAccent ? accentOnDark().rgba() : color);
    button->setCursor(Qt::PointingHandCursor);
}

void makeOutlinedButton(QPushButton* button, QRgb color)
{
    // The name has the form #rrggbb and drops alpha, so a half-transparent colour gives an opaque
    // label and border.
    const QString name = QColor::fromRgba(color).name();
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 6px; padding: 6px 14px; "
                                         "background: transparent; }"
                                         "QPushButton:disabled { color: %2; border-color: %2; }")
                              .arg(name, QColor::fromRgba(Palette::kOutline).name()));
    button->setCursor(Qt::PointingHandCursor);
}

QColor accentOnDark()
{
    return glowBorderColor(QColor::fromRgba(Palette::kAccent));
}

void makeCaption(QLabel* label)
{
    setTextColor(label, Palette::kSecondaryText);
    label->setFont(TypeScale::appFont(TypeScale::kCaptionPx));
    label->setWordWrap(true);
}

void makeTitle(QLabel* label)
{
    QFont font = TypeScale::appFont(TypeScale::kTitlePx);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    label->setWordWrap(true);
}

void setTextColor(QWidget* widget, QRgb color)
{
    QPalette colours = widget->palette();
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        // The disabled group is left out, so a disabled widget keeps the text colour it already
        // had there.
        colours.setColor(QPalette::Active, role, QColor::fromRgba(color));
        colours.setColor(QPalette::Inactive, role, QColor::fromRgba(color));
    }
    widget->setPalette(colours);
}

void setBackground(QWidget* widget, QRgb color)
{
    QPalette colours = widget->palette();
    colours.setColor(QPalette::Window, QColor::fromRgba(color));
    widget->setPalette(colours);
    // A child widget does not paint its Window colour by itself; without this flag the new colour
    // would not show.
    widget->setAutoFillBackground(true);
}

}  // namespace ThemeRoles
