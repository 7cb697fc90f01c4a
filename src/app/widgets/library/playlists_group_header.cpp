/*
 * Lays out a title and an eliding subtitle in one box layout whose direction is all that changes
 * later. The constructor and font changes both go through followTextScale(), which picks row or
 * column from the widget's own font.
 */
#include "widgets/library/playlists_group_header.h"

#include "constants/palette.h"
#include "widgets/elided_label.h"
#include "widgets/library/plain_label.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>

PlaylistsGroupHeader::PlaylistsGroupHeader(QWidget* parent)
    : QWidget(parent)
    , _layout(new QBoxLayout(QBoxLayout::LeftToRight, this))
    , _title(plainLabel(QStringLiteral("Playlists"), kTitleKey, this))
{
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(8);
    QFont titleFont = _title->font();
    titleFont.setBold(true);
    _title->setFont(titleFont);
    _layout->addWidget(_title);
    const QString subtitleText = QStringLiteral("Choose playlists in Mix source to set what the mix can play.");
    auto* subtitle = new ElidedLabel(subtitleText, this);
    subtitle->setObjectName(kSubtitleKey);
    // The tooltip keeps the whole sentence reachable when the label is cut short.
    subtitle->setToolTip(subtitleText);
    ThemeRoles::setTextColor(subtitle, Palette::kSecondaryText);
    _layout->addWidget(subtitle, 1);
    // No font change need arrive after construction, so the starting direction is set here.
    followTextScale();
}

bool PlaylistsGroupHeader::stacked() const
{
    return _layout->direction() == QBoxLayout::TopToBottom;
}

void PlaylistsGroupHeader::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        followTextScale();
}

void PlaylistsGroupHeader::followTextScale()
{
    // A scale of exactly 1.3 already stacks.
    const bool stack = TypeScale::textScaleOf(font()) >= kStackedTextScale;
    _layout->setDirection(stack ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}
