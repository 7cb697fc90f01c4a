/*
 * Paints a fading strip with a chevron over one end of a scrolling row and reports left presses
 * through a signal. It does no scrolling itself; whoever listens to pressed does that, and side
 * tells it which way.
 */
#include "widgets/library/chip_scroll_cue.h"

#include "constants/palette.h"
#include "widgets/theme/theme_icon.h"

#include <QIcon>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kCueChevronPx = 18;

}  // namespace

ChipScrollCue::ChipScrollCue(Side side, QWidget* parent)
    : QWidget(parent)
    , _side(side)
{
    setObjectName(side == Side::left ? QStringLiteral("library_filter_chip_row_scroll_back")
                                     : QStringLiteral("library_filter_chip_row_scroll_on"));
    setFixedWidth(kWidth);
    setCursor(Qt::PointingHandCursor);
}

void ChipScrollCue::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor solid = palette().color(QPalette::Window);
    QColor clear = solid;
    // Transparent, but with the window's own colour, so the blend does not darken midway.
    clear.setAlpha(0);
    const bool right = _side == Side::right;
    // The gradient runs toward the outer edge on either side. On the right, at a width of 40, it
    // is fully solid from x = 22.
    QLinearGradient fade(QPointF(right ? 0 : width(), 0), QPointF(right ? width() : 0, 0));
    fade.setColorAt(0, clear);
    fade.setColorAt(0.55, solid);
    fade.setColorAt(1, solid);
    painter.fillRect(rect(), fade);
    const QIcon chevron = themeIcon(right ? ThemeIcon::chevronRight : ThemeIcon::chevronLeft, QColor::fromRgba(Palette::kSecondaryText));
    const int x = right ? width() - kCueChevronPx : 0;
    chevron.paint(&painter, QRect(x, (height() - kCueChevronPx) / 2, kCueChevronPx, kCueChevronPx));
}

void ChipScrollCue::mousePressEvent(QMouseEvent* event)
{
    // Other buttons keep the default QWidget handling and emit nothing.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    emit pressed();
}
