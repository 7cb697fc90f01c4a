/*
 * Paints a tool button in one of two ways. Without the trailing arrow the style draws the whole
 * face from an option stripped of its menu flags. With the arrow the style draws just the panel,
 * and paintEvent places icon, label and arrow by hand. labelledWidth feeds both the size hint and
 * the centring, so its sum has to match the steps paintEvent takes along x.
 */
#include "widgets/menu_tool_button.h"

#include "constants/palette.h"

#include <QIcon>
#include <QStyleOptionToolButton>
#include <QStylePainter>

#include <algorithm>

namespace {

constexpr int kArrowGap = 2;
constexpr int kIconGap = 4;
constexpr int kSidePadding = 6;

// The button's face without the style's menu indicator.
QStyleOptionToolButton plainFace(const QStyleOptionToolButton& option)
{
    // Only this copy loses the flags; the button's own popup mode stays as the constructor set it.
    QStyleOptionToolButton face = option;
    face.features &= ~(QStyleOptionToolButton::HasMenu | QStyleOptionToolButton::MenuButtonPopup
                       | QStyleOptionToolButton::PopupDelay);
    face.subControls &= ~QStyle::SC_ToolButtonMenu;
    return face;
}

}  // namespace

MenuToolButton::MenuToolButton(QWidget* parent)
    : QToolButton(parent)
{
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(kIconPx, kIconPx));
}

void MenuToolButton::setThemeIcon(ThemeIcon icon)
{
    setIcon(themeIcon(icon, QColor::fromRgba(Palette::kSecondaryText)));
}

void MenuToolButton::setTrailingArrow(bool shown)
{
    if (_arrow == shown)
        return;
    _arrow = shown;
    // The arrow changes the size hint as well as the picture, so the layout has to ask again
    // before the repaint is right.
    updateGeometry();
    update();
}

QSize MenuToolButton::sizeHint() const
{
    QSize size = QToolButton::sizeHint();
    // Only the width is replaced; the height stays the style's. An 18 px icon and a 50 px label
    // give 18 + 4 + 50 + 2 + 16 = 90, and the padding makes it 102.
    if (_arrow)
        size.setWidth(labelledWidth() + 2 * kSidePadding);
    return size;
}

QSize MenuToolButton::minimumSizeHint() const
{
    return sizeHint();
}

int MenuToolButton::labelledWidth() const
{
    const bool withIcon = !icon().isNull() && toolButtonStyle() != Qt::ToolButtonTextOnly;
    return (withIcon ? iconSize().width() + kIconGap : 0) + fontMetrics().horizontalAdvance(text()) + kArrowGap + kArrowPx;
}

void MenuToolButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    QStyleOptionToolButton face = plainFace(option);
    if (!_arrow) {
        painter.drawComplexControl(QStyle::CC_ToolButton, face);
        return;
    }
    // The panel over the whole button; the icon, label and arrow together in its middle.
    face.text.clear();
    face.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, face);
    const QColor ink = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    // A 120 px button with 90 px of content starts at 15. One narrower than its content starts at
    // 0, so the overflow is cut on the right, not on both sides.
    int x = std::max(0, (width() - labelledWidth()) / 2);
    if (!icon().isNull() && toolButtonStyle() != Qt::ToolButtonTextOnly) {
        const QSize size = iconSize();
        icon().paint(&painter, QRect(x, (height() - size.height()) / 2, size.width(), size.height()),
                     Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        x += size.width() + kIconGap;
    }
    const int textWidth = fontMetrics().horizontalAdvance(text());
    painter.setPen(ink);
    painter.drawText(QRect(x, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    x += textWidth + kArrowGap;
    themeIcon(ThemeIcon::chevronDown, ink).paint(&painter, QRect(x, (height() - kArrowPx) / 2, kArrowPx, kArrowPx));
}
