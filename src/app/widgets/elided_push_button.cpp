/*
 * Paints a push button whose label is shortened only in the style option for that one paint, so
 * the stored text and what reads it are unaffected. The size policy lets a layout stretch or
 * squeeze the width.
 */
#include "widgets/elided_push_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

// The room the style keeps round a button's contents, on each side.
constexpr int kElidedLabelPadding = 12;

}  // namespace

ElidedPushButton::ElidedPushButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ElidedPushButton::minimumSizeHint() const
{
    return {iconSize().width() + 2 * kElidedLabelPadding, QPushButton::minimumSizeHint().height()};
}

void ElidedPushButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const int iconRoom = option.icon.isNull() ? 0 : option.iconSize.width() + kElidedLabelPadding / 2;
    // A 100 px button with a 16 px icon leaves 100 - 24 - 22 = 54 px for the label.
    const int room = width() - 2 * kElidedLabelPadding - iconRoom;
    option.text = fontMetrics().elidedText(text(), Qt::ElideRight, qMax(0, room));
    painter.drawControl(QStyle::CE_PushButton, option);
}
