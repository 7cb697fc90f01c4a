/*
 * Lays an icon, a marker and two labels out inside a push button, so the whole row presses as one
 * control. The constructor builds the row once, and later changes come through setValue, which
 * keeps the full text and redraws the marker, colour, tooltip and accessible name from it. The
 * visible text is derived from that stored value again on each resize, so a row that grows back
 * regains what was cut.
 */
#include "widgets/home_mix/mix_source_slot.h"

#include "constants/palette.h"
#include "generated/product_copy.h"
#include "widgets/mix/pool_rebuild_marker.h"
#include "widgets/theme/theme_colors.h"
#include "widgets/theme/theme_icon_view.h"
#include "widgets/theme/theme_roles.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr int kMarkerPx = 14;
constexpr int kExpandPx = 16;

// Clicks fall through the label to the button beneath it. Plain text keeps a name that contains
// markup from being rendered as rich text.
QLabel* passiveLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

}  // namespace

MixSourceSlot::MixSourceSlot(const Keys& keys, QString label, bool compact, bool inlineForm, QWidget* parent)
    : QPushButton(parent)
    , _label(std::move(label))
    , _valueLabel(passiveLabel(QString(), this))
    , _marker(new PoolRebuildMarker(kMarkerPx, keys.marker, this))
{
    setObjectName(keys.slot);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(6);
    QLabel* name = passiveLabel(inlineForm ? _label + u' ' : _label, this);
    ThemeRoles::setTextColor(name, Palette::kSecondaryText);
    // Inline labels keep their natural width and end in a space instead, so compact matters only
    // for the stacked form.
    if (!inlineForm)
        name->setFixedWidth(compact ? kCompactLabelColumnPx : kLabelColumnPx);
    row->addWidget(name);
    _marker->setAttribute(Qt::WA_TransparentForMouseEvents);
    _marker->hide();
    row->addWidget(_marker, 0, Qt::AlignVCenter);
    _valueLabel->setObjectName(keys.value);
    _valueLabel->setMinimumWidth(24);
    // Ignored keeps the text's length out of the layout. Otherwise a long value would widen the
    // row instead of being cut.
    _valueLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(_valueLabel, 1);
    auto* expand = new ThemeIconView(ThemeIcon::chevronDown, Palette::kSecondaryText, kExpandPx, this);
    expand->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(expand, 0, Qt::AlignVCenter);
    // A push button sizes itself from its own text and icon, which are unset here, so the height
    // has to come from the layout.
    setMinimumHeight(row->sizeHint().height());
}

void MixSourceSlot::setValue(const QString& value, bool rebuilding)
{
    _value = value;
    _marker->setVisible(rebuilding);
    ThemeRoles::setTextColor(_valueLabel, rebuilding ? Palette::kSecondaryText : ThemeColors::kPrimaryText);
    setAccessibleName(ProductCopy::mixSourceSlotSemantics(_label, value));
    _valueLabel->setToolTip(value);
    elide();
}

void MixSourceSlot::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    elide();
}

void MixSourceSlot::elide()
{
    // Measure the full value, not the label's current text, which may already be cut.
    const int width = std::max(_valueLabel->width(), _valueLabel->minimumWidth());
    _valueLabel->setText(_valueLabel->fontMetrics().elidedText(_value, Qt::ElideRight, width));
}
