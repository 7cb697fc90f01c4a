/*
 * Builds one label-and-value row as a plain widget owned by the parent. The name has a fixed
 * width, so the values of stacked lines start at the same place, and the value takes the remaining
 * width.
 */
#include "widgets/song_detail/detail_scalar_line.h"

#include "constants/palette.h"
#include "widgets/library/plain_label.h"
#include "widgets/elided_label.h"
#include "widgets/theme/theme_roles.h"

#include <QHBoxLayout>
#include <QLabel>

QWidget* DetailScalarLine::create(const QString& label, const QString& value, QWidget* parent)
{
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(8);
    QLabel* name = plainLabel(label, QString(), line);
    name->setWordWrap(false);
    name->setFixedWidth(kLabelWidth);
    ThemeRoles::setTextColor(name, Palette::kSecondaryText);
    row->addWidget(name);
    auto* shown = new ElidedLabel(value, line);
    // Keeps the full value readable when the line shows it cut.
    shown->setToolTip(value);
    shown->setObjectName(QStringLiteral("clip_detail_value_") + label);
    row->addWidget(shown, 1);
    return line;
}
