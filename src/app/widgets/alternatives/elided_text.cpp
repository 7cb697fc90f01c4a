/*
 * Lays text out for a given width, cuts it to a maximum number of lines and paints them in the
 * palette's WindowText colour. The height calculation and the painting both go through linesFor(),
 * so the height a layout reserves matches the lines drawn. Nothing is cached: each call lays the
 * text out again.
 */
#include "widgets/alternatives/elided_text.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

ElidedText::ElidedText(const QString& text, int maxLines, QWidget* parent)
    : QWidget(parent)
    , _text(text)
    , _maxLines(std::max(1, maxLines))
{
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ElidedText::setColor(const QColor& color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, color);
    setPalette(palette);
}

QStringList ElidedText::linesFor(int width) const
{
    QStringList lines;
    if (_text.isEmpty() || width <= 0)
        return lines;
    const QFontMetrics metrics(font());
    QTextLayout layout(_text, font());
    layout.beginLayout();
    while (lines.size() < _maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // The last permitted line takes all the text still left, not just what fits, so that
        // elidedText() sees the overflow and cuts it. With two lines allowed, the second runs from
        // the first wrap to the end of the text.
        if (lines.size() == _maxLines - 1) {
            const QString rest = _text.mid(line.textStart()).simplified();
            lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(_text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

QSize ElidedText::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(std::min(metrics.horizontalAdvance(_text), 400), metrics.height());
}

QSize ElidedText::minimumSizeHint() const
{
    return QSize(0, QFontMetrics(font()).height());
}

int ElidedText::heightForWidth(int width) const
{
    // Empty text or a width of zero gives no lines but still one line of height.
    return std::max<int>(1, linesFor(width).size()) * QFontMetrics(font()).height();
}

void ElidedText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const int lineHeight = QFontMetrics(font()).height();
    int y = 0;
    for (const QString& line : linesFor(width())) {
        painter.drawText(QRect(0, y, width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
}
