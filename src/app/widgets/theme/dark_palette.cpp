/*
 * Builds a QPalette in two passes. The first sets each role for all colour groups at once, and the
 * second overrides some roles for the disabled group. The order matters, because setting a role
 * without a group would overwrite the disabled colour again.
 */
#include "widgets/theme/dark_palette.h"

#include "constants/lane_colors.h"
#include "constants/palette.h"
#include "widgets/theme/theme_colors.h"
#include "widgets/theme/theme_roles.h"

#include <QPalette>

namespace {

// Keeps the alpha byte of the value; the QColor constructor that takes a QRgb ignores it and gives
// an opaque colour.
QColor rgba(QRgb value)
{
    return QColor::fromRgba(value);
}

}  // namespace

QPalette darkPalette()
{
    const QColor text = rgba(ThemeColors::kPrimaryText);
    const QColor disabledText = shadedSurface(text, ThemeColors::kDisabledTextOpacity);

    QPalette palette;
    palette.setColor(QPalette::Window, rgba(Palette::kBackground));
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, rgba(Palette::kSurface));
    palette.setColor(QPalette::AlternateBase, rgba(Palette::kBackground));
    palette.setColor(QPalette::ToolTipBase, rgba(Palette::kSurface));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, rgba(Palette::kSecondaryText));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, rgba(Palette::kSurface));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, rgba(Palette::kErrorText));
    palette.setColor(QPalette::Light, rgba(Palette::kOutline));
    palette.setColor(QPalette::Midlight, rgba(Palette::kDivider));
    palette.setColor(QPalette::Mid, rgba(Palette::kDivider));
    palette.setColor(QPalette::Dark, rgba(Palette::kBackground));
    palette.setColor(QPalette::Shadow, rgba(ThemeColors::kShadow));
    palette.setColor(QPalette::Highlight, rgba(Palette::kAccent));
    palette.setColor(QPalette::HighlightedText, text);
    palette.setColor(QPalette::Link, ThemeRoles::accentOnDark());
    palette.setColor(QPalette::LinkVisited, rgba(Palette::kSectionLane));

    // These four roles share one text colour when enabled, so they share one disabled colour too.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    // A selection in a disabled widget takes the divider colour instead of the accent, so it does
    // not look active.
    palette.setColor(QPalette::Disabled, QPalette::Highlight, rgba(Palette::kDivider));
    return palette;
}
