/*
 * Wraps a tip's text and paints it. Measuring and painting both go through linesAt, so the height
 * a layout reserves matches the lines drawn at that width. Nothing is cached: each call lays the
 * text out again with the current font.
 */
#include "tutorial/tutorial_tip_text.h"

#include "widgets/theme/theme_colors.h"

#include <QPainter>
#include <QTextLayout>

namespace {
constexpr int kPreferredWidth = 220;
}

TutorialTipText::TutorialTipText(QWidget* parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TutorialTipText::setText(const QString& text)
{
    if (text == _text)
        return;
    _text = text;
    // New text can wrap to another number of lines, so the layout must ask for the height again;
    // update() alone would only repaint within the old one.
    updateGeometry();
    update();
}

QStringList TutorialTipText::linesAt(int width) const
{
    QStringList lines;
    if (_text.isEmpty() || width <= 0)
        return lines;
    QTextLayout layout(_text, font());
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides where the line breaks, so it must be set before textLength() is read.
        line.setLineWidth(width);
        // With three lines stored, the fourth takes everything from its start onward; simplified()
        // turns inner line breaks into spaces so it stays on one row.
        if (lines.size() == kMaxLines - 1) {
            // The last line takes the rest of the text, cut to fit.
            lines << fontMetrics().elidedText(_text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
        lines << _text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

int TutorialTipText::heightForWidth(int width) const
{
    return int(linesAt(width).size()) * fontMetrics().lineSpacing();
}

QSize TutorialTipText::sizeHint() const
{
    return {kPreferredWidth, heightForWidth(kPreferredWidth)};
}

QSize TutorialTipText::minimumSizeHint() const
{
    return {0, fontMetrics().lineSpacing()};
}

void TutorialTipText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QColor::fromRgba(ThemeColors::kPrimaryText));
    const int lineHeight = fontMetrics().lineSpacing();
    int y = 0;
    for (const QString& line : linesAt(width())) {
        painter.drawText(QRect(0, y, width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += lineHeight;
    }
}
