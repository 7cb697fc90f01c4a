/*
 * Keeps the full text apart from the text QLabel paints, which holds only what fits the present
 * width. New text, a resize and a font change all end in elide(), which starts again from the full
 * text, so a label that widens gets its words back.
 */
#include "widgets/elided_label.h"

#include <QEvent>

#include <algorithm>

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent)
    : QLabel(parent)
    , _fullText(text)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setAccessibleName(text);
    elide();
}

void ElidedLabel::setFullText(const QString& text)
{
    if (text == _fullText)
        return;
    _fullText = text;
    setAccessibleName(text);
    updateGeometry();
    elide();
}

// Measured from `_fullText`: a width taken from the painted text would shrink with each cut, and
// the label would never ask for its room back.
QSize ElidedLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    return QSize(fontMetrics().horizontalAdvance(_fullText) + margins.left() + margins.right() + 2 * margin(),
                 QLabel::sizeHint().height());
}

QSize ElidedLabel::minimumSizeHint() const
{
    return QSize(0, QLabel::minimumSizeHint().height());
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        elide();
    }
}

void ElidedLabel::elide()
{
    // Eliding at exactly the text's advance can still cut it; only cut what does not fit.
    const QFontMetrics metrics = fontMetrics();
    const int room = std::max(0, contentsRect().width());
    setText(metrics.horizontalAdvance(_fullText) <= room ? _fullText : metrics.elidedText(_fullText, Qt::ElideRight, room));
}
