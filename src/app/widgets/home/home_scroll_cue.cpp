/*
 * Draws the fade and arrow of the cue, and decides from the scroll numbers whether it is wanted;
 * showing or hiding it is left to the caller.
 */
#include "widgets/home/home_scroll_cue.h"

#include "constants/palette.h"
#include "widgets/theme/theme_icon.h"

#include <QIcon>
#include <QLinearGradient>
#include <QPainter>

namespace {

constexpr int kArrowPx = 18;
constexpr int kArrowBottomGap = 4;

}  // namespace

HomeScrollCue::HomeScrollCue(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(kKey);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedHeight(kHeight);
}

bool HomeScrollCue::wanted(int scrollEnd, int position)
{
    // With an end of 500, position 498 leaves 2 px and wants the cue, while 499 leaves 1 and does
    // not.
    return qMax(0, scrollEnd - position) > 1;
}

void HomeScrollCue::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor clear = QColor::fromRgba(Palette::kBackground);
    // The same colour at zero alpha, so only the opacity changes down the band.
    clear.setAlpha(0);
    QLinearGradient fade(0, 0, 0, height());
    fade.setColorAt(0, clear);
    fade.setColorAt(1, QColor::fromRgba(Palette::kBackground));
    painter.fillRect(rect(), fade);
    const QRect arrow((width() - kArrowPx) / 2, height() - kArrowPx - kArrowBottomGap, kArrowPx, kArrowPx);
    themeIcon(ThemeIcon::arrowDown, QColor::fromRgba(Palette::kSecondaryText)).paint(&painter, arrow);
}
