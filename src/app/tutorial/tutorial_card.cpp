/*
 * Builds and paints the box of a tip: a column stacks the arrow row and the body, and the body
 * lines up icon, text and close button. The owner first sets the text, then the placement, which
 * moves the arrow row above or below the body. Closing is only signalled; the card does not hide
 * itself.
 */
#include "tutorial/tutorial_card.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "tutorial/tutorial_card_arrow.h"
#include "tutorial/tutorial_tip_text.h"
#include "widgets/theme/theme_icon_view.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kIconSizePx = 20;
constexpr int kCloseIconSizePx = 20;
constexpr int kArrowHalfWidth = TutorialCardArrow::kWidth / 2;

}  // namespace

TutorialCard::TutorialCard(QWidget* parent)
    : QFrame(parent)
    , _column(new QVBoxLayout(this))
    , _body(new QWidget(this))
    , _text(new TutorialTipText(_body))
    , _dismiss(new QPushButton(_body))
    , _arrow(new TutorialCardArrow(this))
{
    setObjectName(kKey);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    _column->addWidget(_arrow);
    _column->addWidget(_body);

    auto* row = new QHBoxLayout(_body);
    row->setContentsMargins(14, 6, 4, 6);
    row->setSpacing(10);
    row->addWidget(new ThemeIconView(ThemeIcon::lightbulb, Palette::kAccent, kIconSizePx, _body), 0, Qt::AlignVCenter);
    row->addWidget(_text, 1, Qt::AlignVCenter);
    _dismiss->setObjectName(kDismissKey);
    _dismiss->setAccessibleName(QStringLiteral("Dismiss tip"));
    _dismiss->setFixedSize(kCloseSizePx, kCloseSizePx);
    _dismiss->setIcon(themeIcon(ThemeIcon::close, QColor::fromRgba(Palette::kSecondaryText)));
    _dismiss->setIconSize(QSize(kCloseIconSizePx, kCloseIconSizePx));
    _dismiss->setFlat(true);
    _dismiss->setCursor(Qt::PointingHandCursor);
    row->addWidget(_dismiss, 0, Qt::AlignVCenter);
    connect(_dismiss, &QPushButton::clicked, this, &TutorialCard::dismissPressed);
}

void TutorialCard::setTip(const QString& text)
{
    // The host sets the text again on each rebuild, so this return keeps the same tip from being
    // announced repeatedly.
    if (text == _text->text())
        return;
    _text->setText(text);
    setAccessibleName(ProductCopy::tutorialTipAnnouncement(text));
    // Read out as it appears, as a live region would be.
    QAccessibleEvent announcement(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&announcement);
}

void TutorialCard::setPlacement(const TutorialCardPlacement& placement)
{
    const bool hasArrow = placement.side != TutorialCardSide::inside;
    // A hidden widget takes no room in the layout, which leaves the whole card to the body.
    _arrow->setVisible(hasArrow);
    if (!hasArrow)
        return;
    const bool pointsUp = placement.side == TutorialCardSide::below;
    // The arrow's x relative to the card, then less half the triangle: arrowX 130 and left 30 give
    // 100, so the triangle starts at 94.
    const double fromLeft = std::min(placement.arrowX - placement.left, placement.width);
    _arrow->setArrow(pointsUp, std::max(0, int(fromLeft) - kArrowHalfWidth));
    const int position = pointsUp ? 0 : 1;
    // Taking the arrow out first leaves the body at index 0, so inserting at 0 puts the arrow
    // above it and at 1 below.
    if (_column->indexOf(_arrow) != position) {
        _column->removeWidget(_arrow);
        _column->insertWidget(position, _arrow);
    }
}

void TutorialCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(Palette::kAccent), 1.5));
    painter.setBrush(QColor::fromRgba(Palette::kSurface));
    // Half of the 1.5 px pen falls outside the path, so the inset of 0.75 keeps the outline from
    // being clipped.
    painter.drawRoundedRect(QRectF(_body->geometry()).adjusted(0.75, 0.75, -0.75, -0.75), kCornerRadius, kCornerRadius);
}

void TutorialCard::mousePressEvent(QMouseEvent* event)
{
    // By default a widget ignores the press, which would then go on to its parent.
    event->accept();
}

void TutorialCard::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}
