/*
 * Stacks a button over a child widget. Only the child is in the layout, so it fills the whole
 * frame, while the button floats above it and is placed by hand at each resize.
 */
#include "widgets/arrival/arrival_back_frame.h"

#include "constants/palette.h"
#include "widgets/theme/theme_icon.h"
#include "widgets/theme/theme_roles.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kBackInset = 8;

}  // namespace

ArrivalBackFrame::ArrivalBackFrame(std::function<void()> back, QWidget* child, QWidget* parent)
    : QWidget(parent)
    , _child(child)
    , _back(new QPushButton(QStringLiteral("Back"), this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    _back->setObjectName(QStringLiteral("arrival-back"));
    ThemeRoles::makeTextButton(_back, Palette::kAccent);
    _back->setIcon(themeIcon(ThemeIcon::chevronLeft, QColor::fromRgba(Palette::kAccent)));
    connect(_back, &QPushButton::clicked, this, [back = std::move(back)] {
        if (back)
            back();
    });
    // Adding the child to the layout made it a later sibling of the button, which would put it on
    // top.
    _back->raise();
}

void ArrivalBackFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout manages the button, so without this it would not get the size its text and icon
    // need.
    _back->adjustSize();
    _back->move(kBackInset, kBackInset);
    _back->raise();
}
