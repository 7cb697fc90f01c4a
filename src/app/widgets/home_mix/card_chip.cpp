/*
 * Gives a push button a face of its own: a layout with an icon, an optional rebuild marker and a
 * label, on an outline it paints itself. setChipText swaps icon and marker, and that state is kept
 * nowhere but in their visibility. setIcon therefore carries the old icon's visibility over to the
 * new one, and the first icon should be set before a text that is rebuilding.
 */
#include "widgets/home_mix/card_chip.h"

#include "constants/palette.h"
#include "widgets/mix/pool_rebuild_marker.h"
#include "widgets/theme/theme_colors.h"
#include "widgets/theme/theme_icon_view.h"
#include "widgets/theme/theme_roles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

constexpr int kPadX = 10;
constexpr int kPadY = 5;
constexpr int kGap = 6;
constexpr double kRadius = 14;

}  // namespace

CardChip::CardChip(const QString& key, const QString& markerKey, QWidget* parent)
    : QPushButton(parent)
    , _text(new QLabel(this))
{
    setObjectName(key);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPadX, kPadY, kPadX, kPadY);
    row->setSpacing(kGap);
    if (!markerKey.isEmpty()) {
        _marker = new PoolRebuildMarker(kIconPx, markerKey, this);
        _marker->hide();
        row->addWidget(_marker, 0, Qt::AlignVCenter);
    }
    _text->setTextFormat(Qt::PlainText);
    // Without this the label would be the target of a press on the text instead of the chip.
    _text->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(_text, 1, Qt::AlignVCenter);
}

void CardChip::setIcon(ThemeIcon icon, QRgb color)
{
    if (_iconKind == icon && _iconColor == color)
        return;
    _iconKind = icon;
    _iconColor = color;
    // isHidden tells whether the icon itself was hidden, whereas isVisible would also be false
    // while the chip's window is not yet shown. A first icon starts out shown.
    const bool shown = !_icon || !_icon->isHidden();
    delete _icon;
    _icon = new ThemeIconView(icon, color, kIconPx, this);
    _icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Index 0 keeps the icon ahead of the marker and the text however often it is replaced. The
    // cast holds because the constructor installs a QHBoxLayout.
    static_cast<QHBoxLayout*>(layout())->insertWidget(0, _icon, 0, Qt::AlignVCenter);
    _icon->setVisible(shown);
}

void CardChip::setChipText(const QString& text, bool rebuilding)
{
    _text->setText(text);
    setAccessibleName(text);
    ThemeRoles::setTextColor(_text, rebuilding ? Palette::kSecondaryText : ThemeColors::kPrimaryText);
    if (_marker)
        _marker->setVisible(rebuilding);
    if (_icon)
        _icon->setVisible(!rebuilding);
    updateGeometry();
}

QString CardChip::chipText() const
{
    return _text->text();
}

QSize CardChip::sizeHint() const
{
    // The button's own hint goes by its own text and icon, which stay unset here, so the size has
    // to come from the layout.
    return layout()->sizeHint();
}

QSize CardChip::minimumSizeHint() const
{
    return layout()->minimumSize();
}

void CardChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(Palette::kOutline), 1));
    painter.setBrush(QColor::fromRgba(Palette::kSurface));
    // A 1 px pen is centred on its path, so the half-pixel inset keeps the whole outline inside
    // the chip: at 100 px wide it runs from 0.5 to 99.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
}
