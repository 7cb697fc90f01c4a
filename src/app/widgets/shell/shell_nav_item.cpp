/*
 * Paints a checkable tool button by hand, as an icon over a label centred as one block. The
 * checked state, set by the owner, picks the icon variant, the colour and the label weight.
 */
#include "widgets/shell/shell_nav_item.h"

#include "constants/palette.h"
#include "widgets/theme/theme_roles.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

ShellNavItem::ShellNavItem(QWidget* parent)
    : QToolButton(parent)
{
    setCheckable(true);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(kIconPx, kIconPx));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

QSize ShellNavItem::sizeHint() const
{
    const QFontMetrics metrics(font());
    // With a 40 px label 15 px high this gives max(24, 40) + 16 = 56 by 24 + 4 + 15 + 8 = 51.
    return {std::max(kIconPx, metrics.horizontalAdvance(text())) + 16, kIconPx + kIconLabelGap + metrics.height() + 8};
}

void ShellNavItem::paintEvent(QPaintEvent*)
{
    constexpr qreal kHoverAlpha = 0.05;
    constexpr qreal kFocusRadius = 8;
    constexpr int kFocusInset = 4;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool current = isChecked();
    if (underMouse() && !current) {
        QColor hover(Qt::white);
        hover.setAlphaF(float(kHoverAlpha));
        painter.fillRect(rect(), hover);
    }
    if (hasFocus()) {
        painter.setPen(QPen(ThemeRoles::accentOnDark(), 1));
        painter.setBrush(Qt::NoBrush);
        // The extra half pixel puts the 1 px pen on whole pixels, which keeps the straight edges
        // sharp under antialiasing.
        painter.drawRoundedRect(QRectF(rect()).adjusted(kFocusInset + 0.5, kFocusInset + 0.5, -kFocusInset - 0.5, -kFocusInset - 0.5),
                                kFocusRadius, kFocusRadius);
    }

    QFont labelFont = font();
    if (current)
        labelFont.setWeight(QFont::DemiBold);
    // Measured after the weight is set, so centring and eliding fit the font that is drawn.
    const QFontMetrics metrics(labelFont);
    const int blockHeight = kIconPx + kIconLabelGap + metrics.height();
    const int top = (height() - blockHeight) / 2;
    const QRect iconRect((width() - kIconPx) / 2, top, kIconPx, kIconPx);
    icon().paint(&painter, iconRect, Qt::AlignCenter, QIcon::Normal, current ? QIcon::On : QIcon::Off);

    painter.setPen(current ? ThemeRoles::accentOnDark() : QColor::fromRgba(Palette::kSecondaryText));
    painter.setFont(labelFont);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: an icon at top 10 ends
    // at row 33 and the label starts at 38.
    const QRect labelRect(0, iconRect.bottom() + 1 + kIconLabelGap, width(), metrics.height());
    painter.drawText(labelRect, Qt::AlignHCenter | Qt::AlignTop, metrics.elidedText(text(), Qt::ElideRight, width()));
}
