/*
 * Builds a heading row of icon and bold caption in the secondary text colour; the row belongs to
 * the given parent, and the caller places it in a layout.
 */
#include "widgets/home/home_sub_header.h"

#include "constants/palette.h"
#include "widgets/theme/theme_icon_view.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr int kSubHeaderIconPx = 16;

}  // namespace

QWidget* homeSubHeader(const QString& title, ThemeIcon icon, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new ThemeIconView(icon, Palette::kSecondaryText, kSubHeaderIconPx, row));
    auto* text = new QLabel(title, row);
    // A title with characters such as "<" is shown as written.
    text->setTextFormat(Qt::PlainText);
    QFont font = TypeScale::appFont(TypeScale::kCaptionPx);
    font.setBold(true);
    text->setFont(font);
    ThemeRoles::setTextColor(text, Palette::kSecondaryText);
    // The stretch gives the spare width to the text, which keeps the icon at the left edge.
    layout->addWidget(text, 1);
    return row;
}
