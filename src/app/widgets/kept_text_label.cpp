/*
 * Paints a plain-text label from a kept picture, which is dropped when the text, alignment or
 * margin differ from those last drawn, or when a change event reports a new font, palette, style,
 * enabled state or layout direction.
 */
#include "widgets/kept_text_label.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

KeptTextLabel::KeptTextLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void KeptTextLabel::paintEvent(QPaintEvent*)
{
    const Drawn now{text(), alignment(), margin()};
    if (now != _drawn) {
        _picture.drop();
        _drawn = now;
    }
    // As a plain-text label draws itself.
    _picture.paint([this](QPainter& picture) {
        const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
        const int direction = text().isRightToLeft() ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
        // The layout direction decides which side the alignment means, while the text's own
        // direction is forced separately.
        const int flags = QStyle::visualAlignment(layoutDirection(), alignment()) | direction;
        style()->drawItemText(&picture, area, flags, palette(), isEnabled(), text(), foregroundRole());
    });
}

void KeptTextLabel::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::EnabledChange:
    case QEvent::LayoutDirectionChange:
        _picture.drop();
        break;
    default:
        break;
    }
    QLabel::changeEvent(event);
}
