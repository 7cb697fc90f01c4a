/*
 * Shows one of two children of a single column: a note for an empty list, or a container of rows.
 * The constructor starts on the note, which agrees with the empty `_shown`, so a first `setLines`
 * with an empty list can return at once. Later calls compare the new list with `_shown` and, on a
 * difference, replace the whole set of rows and switch between the two children.
 */
#include "widgets/home/home_activity_list.h"

#include "constants/palette.h"
#include "widgets/discard_later.h"
#include "widgets/home/round_dot.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"
#include "widgets/theme/wrapped_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kActivityDotPx = 6;

QWidget* activityRow(int position, const QString& line, QWidget* parent)
{
    auto* row = new QWidget(parent);
    // Positions count from zero, so the top row is named "activity-0".
    row->setObjectName(HomeActivityList::kRowPrefix + QString::number(position));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(roundDot(Palette::kSecondaryText, kActivityDotPx, row), 0, Qt::AlignVCenter);
    layout->addWidget(wrappedLabel({}, line, TypeScale::kCaptionPx, row), 1);
    return row;
}

}  // namespace

HomeActivityList::HomeActivityList(QWidget* parent)
    : QWidget(parent)
    , _empty(wrappedLabel(QStringLiteral("home-activity-empty"), QStringLiteral("No recent activity yet"),
                          TypeScale::kCaptionPx, this))
    , _rows(new QWidget(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    ThemeRoles::makeCaption(_empty);
    column->addWidget(_empty);
    auto* rows = new QVBoxLayout(_rows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    column->addWidget(_rows);
    _rows->hide();
}

void HomeActivityList::setLines(const QStringList& lines)
{
    if (lines == _shown)
        return;
    _shown = lines;
    // The old rows are discarded before the loop adds new ones to the same parent; in the other
    // order the fresh rows would go too.
    discardChildrenLater(_rows);
    for (int position = 0; position < lines.size(); ++position)
        _rows->layout()->addWidget(activityRow(position, lines[position], _rows));
    _empty->setVisible(lines.isEmpty());
    _rows->setVisible(!lines.isEmpty());
}
