/*
 * Rebuilds a row of equally stretching buttons from a list of items and keeps one index as the
 * current tab. A press does not move that index: it is reported through tapped, and the owner
 * answers with setCurrentIndex, which lights the button.
 */
#include "widgets/shell/shell_nav_bar.h"

#include "constants/palette.h"
#include "widgets/shell/shell_nav_item.h"
#include "widgets/theme/theme_roles.h"
#include "widgets/theme/type_scale.h"

#include <QColor>
#include <QHBoxLayout>
#include <QIcon>
#include <QToolButton>

ShellNavBar::ShellNavBar(QWidget* parent)
    : QWidget(parent)
    , _row(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("nav-bar"));
    setFixedHeight(kHeight);
    ThemeRoles::setBackground(this, Palette::kSurface);
    _row->setContentsMargins(0, 0, 0, 0);
    _row->setSpacing(0);
}

void ShellNavBar::setItems(const QList<Item>& items)
{
    QList<QString> keys;
    for (const Item& item : items)
        keys.append(item.key);
    // Keys alone decide, order included: a list with the same keys leaves the buttons, their icons
    // and their labels as they are.
    if (keys == _keys)
        return;
    _keys = keys;
    // takeAt hands over just the layout item, so the button inside it needs its own delete.
    while (QLayoutItem* old = _row->takeAt(0)) {
        delete old->widget();
        delete old;
    }
    for (int index = 0; index < items.size(); ++index) {
        const Item& item = items[index];
        auto* button = new ShellNavItem(this);
        button->setObjectName(item.key);
        button->setAccessibleName(item.label);
        button->setText(item.label);
        button->setFont(TypeScale::appFont(TypeScale::kCaptionPx));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        QIcon icon;
        const QIcon normal = themeIcon(item.icon, QColor::fromRgba(Palette::kSecondaryText));
        const QIcon active = themeIcon(item.icon, ThemeRoles::accentOnDark());
        icon.addPixmap(normal.pixmap(ShellNavItem::kIconPx, ShellNavItem::kIconPx), QIcon::Normal, QIcon::Off);
        icon.addPixmap(active.pixmap(ShellNavItem::kIconPx, ShellNavItem::kIconPx), QIcon::Normal, QIcon::On);
        button->setIcon(icon);
        connect(button, &QToolButton::clicked, this, [this, index] {
            // Qt has already toggled the checkable button when clicked arrives. With tab 0
            // current, a press on 2 is undone here, then tapped(2) goes out.
            setCurrentIndex(_current);  // the shell decides what is current
            emit tapped(index);
        });
        _row->addWidget(button);
    }
    const int current = _current;
    _current = -1;
    // New buttons start unchecked, so the kept index is applied again; one past the new end lights
    // nothing.
    setCurrentIndex(current);
}

void ShellNavBar::setCurrentIndex(int index)
{
    _current = index;
    for (int i = 0; i < _row->count(); ++i) {
        auto* button = qobject_cast<QToolButton*>(_row->itemAt(i)->widget());
        if (!button)
            continue;
        const bool current = i == index;
        button->setChecked(current);
        ThemeRoles::setTextColor(button, current ? ThemeRoles::accentOnDark().rgba() : Palette::kSecondaryText);
    }
}
